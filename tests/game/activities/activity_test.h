// The fixture of the activity tests, whose tables play one screen per case.
#pragma once

#include "game/state.h"
#include "platform/console.h"
#include "platform/headless.h"
#include "tests/harness/harness.h"

class ActivityTest : public harness::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        start_case();
    }

    // The band of the fixture's tests, set into the all-zero GameState.
    virtual void prepare_band() {}

    // Back to the start of a test for the next case of a table: a blank
    // screen, no keys, no draws scripted, the fixture's band.
    void start_case() {
        platform::reset_console();
        keys = platform::HeadlessBackend{};
        draws = harness::ScriptedRandom{};
        game = GameState{};
        prepare_band();
    }
};
