# Tests that time how soon the game answers SIGTERM, or watch its idle loop
# sleep, run alone: beside a full parallel suite they would measure the
# machine's load.
set_tests_properties(
    Demo.IdleLoopSleepsBetweenFrames
    DemoStartUp.EndsSoonWhenTerminatedWhileSettlingTwentyThousandCrates
    DemoStartUp.EndsSoonWhenTerminatedWhileLoadingFiveThousandAmbientAreas
    PROPERTIES RUN_SERIAL TRUE)
