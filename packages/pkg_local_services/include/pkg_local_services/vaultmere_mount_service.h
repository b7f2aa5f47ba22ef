#pragma once

// The media share, present once its mount point lists any entry. Absence is
// never cached, so mounting the share makes the next test pass.

#include <pkg_local_services/abstract_service.h>

#include <QString>

class VaultmereMountService final : public AbstractService {
public:
    static VaultmereMountService& instance();

    bool isPresent() override;
    void reset() override;

    // The mount point tested (from the tool environment).
    QString folder() const;
    // Four lines: where to mount, an empty line, and the fstab entry with the
    // configured host and user name. The password is shown as a placeholder.
    QString mountHint() const;

private:
    VaultmereMountService() = default;

    Presence presence_ = Presence::untested;
};
