// The title screen and its fade.
#include "core/title.h"

#include "console/messages.h"
#include "console/prompt.h"
#include "console/status.h"
#include "core/records/game.h"

namespace zem {

namespace {

// One tick of the PC's 18.2 Hz clock: 63 of them make the fade about 3.5 s.
constexpr Micros kFadeStep{54'945};

void fadeInWhite(Game& game, Micros stepLength) {
    // Deadlines count from the start, so late wake-ups do not add up.
    const Micros start = game.clock.now();
    for (int step = 1; step <= kFadeSteps; ++step) {
        game.screen.setPalette15(Rgb{step, step, step});
        game.display.present(game.screen);
        game.clock.waitUntil(start + step * stepLength);
    }
}

void showTitleFadingBy(Game& game, Micros fadeStep) {
    Screen& screen = game.screen;
    screen.reset();
    screen.setColour(Screen::kLightGrey);
    screen.setPalette15(Rgb{0, 0, 0});
    screen.locate(1, 1);
    printLine(game, kTitleText);
    screen.print(kCreditLeadIn);
    screen.setColour(Screen::kWhite);
    printLine(game, kCreditRest);
    screen.setColour(Screen::kLightGrey);
    fadeInWhite(game, fadeStep);
    pause(game, 1);
    screen.setColour(Screen::kLightGrey);
    prompt(game, "not=!");
}

}  // namespace

void showTitle(Game& game) { showTitleFadingBy(game, kFadeStep); }

// Every step of the fade is still drawn, only none of them waits.
void showTitleAtOnce(Game& game) { showTitleFadingBy(game, Micros{0}); }

}  // namespace zem
