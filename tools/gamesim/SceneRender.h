#pragma once
// The game simulator's pictures, drawn by portable code into any pixel buffer: the play scene
// (six player slots with fine, distinct patterns on a busy background) and the three end screens
// (the play scene with a banner and the exact colours at the end screen's sample points).
#include <optional>

#include "GameSimProtocol.h"
#include "game/EndScreens.h"
#include "platform/Image.h"

namespace orb::gamesim {

// Draws `scene` over the whole of `target`, laid out for the target's size (the 640 x 480
// reference layout scaled to it). With `nearMiss`, an end scene's last sample point (the last
// one the tool tests) is painted with that channel kNearMissOffset off (NearMissPoint).
void RenderScene(ImageView target, GameScene scene, std::optional<ColorChannel> nearMiss = std::nullopt);
inline void RenderScene(Image& target, GameScene scene, std::optional<ColorChannel> nearMiss = std::nullopt) {
    RenderScene(target.View(), scene, nearMiss);
}

// A sample point with one channel kNearMissOffset off: upwards, or downwards where upwards would
// pass 255.
SamplePoint NearMissPoint(SamplePoint point, ColorChannel channel);

// The end screen a scene shows; nullptr for the play scene.
const EndScreen* SceneEndScreen(GameScene scene);
// The sample points an end scene carries; nullptr for the play scene.
const Signature* SceneSignature(GameScene scene);

// The pixel area of player slot 0 to 5 (1P to 6P) for a client of width x height.
PixelRect SlotArea(int slot, int width, int height);

// The pixel a reference position falls on, by the rounding the tool reads it with.
int ScaledX(int referenceX, int width);
int ScaledY(int referenceY, int height);

// Half the side of the square painted around each sample point (at least 3: a 7 x 7 square).
int PatchHalfSize(int width, int height);

// The safe colours of everything outside the player slots in the play scene: red and green both
// at most this value, which no sample point comes within the tolerance of.
inline constexpr int kPlayfieldChannelLimit = 100;

}  // namespace orb::gamesim
