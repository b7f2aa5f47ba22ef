#pragma once

#include <memory>
#include <string>

class IUuidFactory {
public:
    virtual ~IUuidFactory() = default;
    // A random (version 4) UUID: 36 lower-case characters, 8-4-4-4-12.
    virtual std::string v4() = 0;
};

// The shared UUID source. Thread-safe.
class QVUuidFactory : public IUuidFactory {
public:
    static QVUuidFactory& instance();
    std::string v4() override;

    QVUuidFactory(const QVUuidFactory&) = delete;
    QVUuidFactory& operator=(const QVUuidFactory&) = delete;
    ~QVUuidFactory() override;

private:
    QVUuidFactory();
    struct Generator;
    std::unique_ptr<Generator> uuid;
};
