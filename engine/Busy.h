#pragma once
// Work in progress that is about to change the screen (a fade, a count-up, a start-up sequence).
// Whoever runs such work holds a Busy::Hold for its length; a host that shows the screen waits
// until nothing is held before it reads it. A reset releases every hold.
#include <cstdint>

namespace engine {

class Busy {
public:
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        uint64_t _generation;
    };

    static int Count();
};

} // namespace engine
