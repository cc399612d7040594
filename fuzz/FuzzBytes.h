// Reads a fuzz input as a stream of decisions.  Past the end every read
// answers zero, so any input, however short, is a complete run.  Values
// lean towards the ones that break code: zero, one, minus one, the limits,
// NaN, infinities, denormals, the huge and the tiny.
#ifndef QOR_FUZZ_BYTES_H
#define QOR_FUZZ_BYTES_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    size_t remaining() const { return empty() ? 0 : m_size - m_pos; }

    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    bool flag() { return (byte() & 1) != 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | (static_cast<uint32_t>(u16()) << 16); }
    uint64_t u64() { return static_cast<uint64_t>(u32()) | (static_cast<uint64_t>(u32()) << 32); }

    // 0 .. n-1 (0 when n <= 0).
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(u16() % static_cast<unsigned>(n)); }

    // Mostly small counts and ids, sometimes a value that lies.
    int integer()
    {
        const uint8_t kind = byte();
        switch (kind % 16) {
        case 0: return 0;
        case 1: return -1;
        case 2: return std::numeric_limits<int>::max();
        case 3: return std::numeric_limits<int>::min();
        case 4: return static_cast<int>(u32());
        case 5: return -static_cast<int>(byte());
        case 6: return 1000000 + byte();
        default: return kind / 16 + static_cast<int>(byte() % 8);
        }
    }

    // Mostly ordinary values, sometimes one that no geometry should have.
    double real()
    {
        const uint8_t kind = byte();
        switch (kind % 20) {
        case 0: return 0.0;
        case 1: return std::numeric_limits<double>::quiet_NaN();
        case 2: return std::numeric_limits<double>::infinity();
        case 3: return -std::numeric_limits<double>::infinity();
        case 4: return std::numeric_limits<double>::denorm_min();
        case 5: return std::numeric_limits<double>::max();
        case 6: return -std::numeric_limits<double>::max();
        case 7: return 1e-300;
        case 8: {
            double raw = 0.0;
            const uint64_t bits = u64();
            std::memcpy(&raw, &bits, sizeof raw);
            return raw;
        }
        case 9: return -1.0;
        default: return (static_cast<int>(u16()) - 32768) / 1024.0;
        }
    }

    // A value in [lo, hi] from the next two bytes.
    double within(double lo, double hi) { return lo + (hi - lo) * (u16() / 65535.0); }

    // A string of up to maxLength bytes, any of them (no terminating zero
    // inside).
    std::string text(size_t maxLength)
    {
        const size_t n = static_cast<size_t>(byte()) % (maxLength + 1);
        std::string s;
        for (size_t i = 0; i < n && !empty(); ++i) {
            const char c = static_cast<char>(byte());
            if (c != '\0')
                s.push_back(c);
        }
        return s;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

#endif
