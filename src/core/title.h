#pragma once

namespace zem {

class Game;

inline constexpr const char* kTitleText = "ZEM V3.0";
inline constexpr const char* kCreditLeadIn = "A duel of blades and spells, ";
inline constexpr const char* kCreditRest = "written for the text console.";
inline constexpr int kFadeSteps = 63;

// The opening screen: the title at once, the credit line fading in from black
// to white, then a key.
void showTitle(Game& game);

}  // namespace zem
