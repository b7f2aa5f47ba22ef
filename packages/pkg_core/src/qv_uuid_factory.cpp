/*
 * Produces random version 4 UUID strings from one process-wide, randomly seeded engine that is
 * shared by all callers behind a mutex.
 */
#include <pkg_core/qv_uuid_factory.h>

#include <array>
#include <mutex>
#include <random>

struct QVUuidFactory::Generator {
    std::mutex mutex;
    std::mt19937_64 engine;
    Generator() {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           device(), device(), device(), device()};
        engine.seed(seed);
    }
};

QVUuidFactory& QVUuidFactory::instance() {
    static QVUuidFactory factory;
    return factory;
}

QVUuidFactory::QVUuidFactory() : uuid(std::make_unique<Generator>()) {}
// Defined after Generator because destroying the unique_ptr needs the complete type.
QVUuidFactory::~QVUuidFactory() = default;

std::string QVUuidFactory::v4() {
    std::array<unsigned char, 16> bytes{};
    {
        // Drawing changes the engine's state, so only the two 64-bit draws need the lock;
        // formatting works on local bytes.
        std::lock_guard lock(uuid->mutex);
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            auto r = uuid->engine();
            for (std::size_t j = 0; j < 8; ++j, r >>= 8)
                bytes[i + j] = static_cast<unsigned char>(r);
        }
    }
    // The low four bits stay random: 0xFF becomes 0x4F here, and 0xBF in the next step, which
    // keeps six bits.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The dashes give groups of 8-4-4-4-12 digits, 36 characters in total.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}
