#pragma once
// The title screen: its texts and the fade of the credit line.

namespace zem {

class Game;

inline constexpr const char* kTitleText = "ZEM V3.0";
inline constexpr const char* kCreditLeadIn = "A duel of blades and spells, ";
inline constexpr const char* kCreditRest = "written for the text console.";
inline constexpr int kFadeSteps = 63;

// The opening screen: the title at once, the credit line fading in from black
// to white, then a key.
void showTitle(Game& game);
// The same screen without the wait of the fade: the credit line is white at
// once (`zem --no-fade`, for scripted runs that test something else).
void showTitleAtOnce(Game& game);

}  // namespace zem
