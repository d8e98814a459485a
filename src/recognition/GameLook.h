#pragma once
// What one tick sees of the game: copies of parts of its client area, each made when first asked
// for and kept for the rest of the tick. Under Wine a copy of another program's window costs what
// it copies, and on a composited desktop each read-back waits for the graphics card: a tick of
// play copies only the box that holds the sample points of the checked end screens (about a
// thirteenth of the client area); the whole client area is copied only for a shot.
#include "game/EndScreens.h"
#include "game/GameWindow.h"
#include "platform/Image.h"
#include "platform/Surface.h"
#include "settings/CaptureSettings.h"

namespace orb {

// Where the copies go. The tick keeps them between ticks, as it keeps picBuf, so a copy makes a new
// bitmap only when its size changes.
struct GameCopyBuffers {
    ISurface& box;
    ISurface& whole;
};

// The client pixel a sample point is read at: its reference position as fractions of the client
// size, rounded (multiplication first, in double precision). It may lie outside the client area.
struct ClientPixel {
    int x = 0;
    int y = 0;
    bool operator==(const ClientPixel&) const = default;
};
ClientPixel SamplePixel(const SamplePoint& point, const ClientRect& client);

// The smallest rectangle that holds the pixel of every sample point of the end screens checked in
// `settings`, cut to the client area. Empty when no end screen is checked or none of their points
// lies within the client area.
PixelRect SampleBox(const CaptureSettings& settings, const ClientRect& client);

// The game as one tick looks at it; a fake serves the stages' tests.
class IGameLook {
public:
    virtual ~IGameLook() = default;
    // A copy that holds every sample point of the checked end screens that lies within the client
    // area: the sample box, or the whole client area once that has been copied.
    virtual const GameCopy& Box() = 0;
    // A copy of the whole client area: the picture of a shot.
    virtual const GameCopy& Whole() = 0;
    // The whole client area copied once more, as the game shows it now, into the place of the
    // copy before (which it replaces, also as the look at the sample points).
    virtual const GameCopy& WholeAnew() = 0;
};

// The look through the game window's device context, into the tick's buffers. Nothing is copied
// until a copy is asked for; an empty copy (nothing to copy, or the copy failed) stays empty for
// the rest of the tick.
class GameLook : public IGameLook {
public:
    GameLook(const GameWindow& game, const CaptureSettings& settings, GameCopyBuffers buffers);

    const GameCopy& Box() override;
    const GameCopy& Whole() override;
    const GameCopy& WholeAnew() override;

private:
    GameCopy Copy(const PixelRect& area, ISurface& into) const;

    const GameWindow& m_game;
    const PixelRect m_boxArea;
    GameCopyBuffers m_buffers;
    bool m_boxTaken = false;
    bool m_wholeTaken = false;
    GameCopy m_box;
    GameCopy m_whole;
};

}  // namespace orb
