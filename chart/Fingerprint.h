// A 64-bit fingerprint of a handful of values: one number that stands for a state
// where a caller keeps only numbers. Equal states give equal fingerprints; unequal
// ones differ but for a chance of one in 2^64.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <string_view>

namespace valdrin {

class Fingerprint {
public:
    template <std::integral T>
    Fingerprint& add(T value)
    {
        value_ = mix(value_ + 0x9E3779B97F4A7C15u + static_cast<uint64_t>(value));
        return *this;
    }
    Fingerprint& add(float value)
    {
        // Equal floats alike: both zeros count as one.
        return add(value == 0.0f ? uint32_t{0} : std::bit_cast<uint32_t>(value));
    }
    Fingerprint& add(std::string_view text)
    {
        add(text.size());
        for (const char c : text)
            add(static_cast<unsigned char>(c));
        return *this;
    }
    uint64_t value() const { return value_; }

private:
    // A bijective mixer (the finaliser of splitmix64): every input bit reaches
    // every output bit.
    static constexpr uint64_t mix(uint64_t x)
    {
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
        return x ^ (x >> 31);
    }

    uint64_t value_ = 0;
};

} // namespace valdrin
