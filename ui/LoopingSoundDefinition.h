// The text in which units, weapons, particle spawners and ambient sounds
// name a sound. One not beginning with "!" is a plain sound file; a looping
// one has up to three fields, each a time in ms and a file joined by "*":
//   "!" loopMs "*" loopFile [ "," startMs "*" startFile [ "," endMs "*" endFile ] ]
// Fields after a "," may leave out the "*" and the file (no sample then).
#pragma once
#include <string>

namespace ui
{

struct LoopingSoundDefinition
{
    enum Phase
    {
        Loop = 0,
        Start = 1,
        End = 2
    };
    int times[3] = {0, 0, 0};
    std::string files[3];
};

// False for an invalid looping definition: one of fewer than 2 or more than
// 255 characters, a field with two "*", a first field without one, a ","
// before its field's "*", or a third ",".
bool parseLoopingSoundDefinition(const char *text, LoopingSoundDefinition &out);

} // namespace ui
