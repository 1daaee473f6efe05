# Tests that time how soon the game answers SIGTERM, or watch its idle loop
# sleep, run alone: beside a full parallel suite they would measure the
# machine's load. So does the mission played to its end by the screen: its
# fight has a time limit of its own.
set_tests_properties(
    Demo.IdleLoopSleepsBetweenFrames
    DemoMission.PlayerAimsAtRaidersThrowsACrateWinsAndLoadsTheQuicksave
    DemoStartUp.EndsSoonWhenTerminatedWhileSettlingTwentyThousandCrates
    DemoStartUp.EndsSoonWhenTerminatedWhileLoadingFiveThousandAmbientAreas
    PROPERTIES RUN_SERIAL TRUE)
