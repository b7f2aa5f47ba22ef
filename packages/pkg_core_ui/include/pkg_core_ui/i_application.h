#pragma once

#include <QString>

// What the kit needs of the application: small text values kept across runs.
class IApplication {
public:
    virtual ~IApplication() = default;
    // The stored value, or "" when there is none.
    virtual QString getCookie(const QString& key) = 0;
    virtual void setCookie(const QString& key, const QString& value) = 0;
};
