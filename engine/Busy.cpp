#include "engine/Busy.h"

#include "engine/Reset.h"

namespace engine {
namespace {

struct State {
    int count = 0;
    uint64_t generation = 1;
};

State& S() {
    static State state;
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Holds taken before a reset belong to routines the reset ended; their late release
        // must not count against the next run.
        ResetHooks::Add([] {
            ++state.generation;
            state.count = 0;
            registered = false;
        });
    }
    return state;
}

} // namespace

Busy::Hold::Hold() : _generation(S().generation) {
    ++S().count;
}

Busy::Hold::~Hold() {
    if (S().generation == _generation) --S().count;
}

int Busy::Count() {
    return S().count;
}

} // namespace engine
