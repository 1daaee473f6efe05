// A game event set to run at one tick. The game keeps its events in
// ascending tick order and runs each once, at its tick; an event whose tick
// has passed is dropped without running.
#pragma once

namespace game
{

class Game;

class GameTimedEvent
{
  public:
    explicit GameTimedEvent(int tick) : tick(tick) {}
    virtual ~GameTimedEvent() = default;
    GameTimedEvent(const GameTimedEvent &) = delete;
    GameTimedEvent &operator=(const GameTimedEvent &) = delete;

    virtual void run(Game &game) = 0;
    int getTick() const { return tick; }

  private:
    int tick;
};

} // namespace game
