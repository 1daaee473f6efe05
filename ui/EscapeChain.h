// What Escape (or "quit") does on the play screen: the first open thing in
// a fixed order is closed, else the in-game menu opens or the current menu
// backs out.
#pragma once

namespace ui
{

// What is open for the client when the chain runs.
struct EscapeState
{
    bool messageBoxShown = false;
    bool recorderDialogVisible = false;
    bool recorderInnerDialogOpen = false;
    bool overlayVisible = false;
    bool inCombat = false;
    bool upgradeWindow = false;
    bool mapActive = false;
    bool logWindow = false;
    bool terminalOpen = false;
    bool loadingWindow = false;
    bool cinematicScreen = false;
    bool menuOfClient0 = false;
    // "varn_control_type" non-zero and the keyboard's Escape key down.
    bool varnEscape = false;
    bool quitFree = false;
    bool quitRequested = false;
};

enum class EscapeAction
{
    None,
    RaiseMessageBox,
    CloseRecorderInnerDialog,
    CloseRecorderDialog,
    CloseOverlay,
    CloseUpgradeWindow,
    CloseMap,
    CloseLogWindow,
    CloseTerminal,
    RequestQuit,
    ContinueLoading,
    OpenInGameMenu,
    MenuEscape
};

EscapeAction chooseEscapeAction(const EscapeState &state);

} // namespace ui
