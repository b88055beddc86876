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

    // The start of a test again, with the fixture's band, for the next case
    // of a table.
    void start_case() {
        ConsoleTest::start_case();
        prepare_band();
    }
};
