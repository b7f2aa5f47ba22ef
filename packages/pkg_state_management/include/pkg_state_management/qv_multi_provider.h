#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "pkg_state_management/qv_provider.h"

// Nests its providers in list order around the child: the first encloses all later ones,
// so each provider's value can read every provider before it.
class QVMultiProvider : public QWidget {
    Q_OBJECT
public:
    QVMultiProvider(std::vector<std::unique_ptr<QVProviderBase>> providers, QWidget* child,
                    QWidget* parent = nullptr);

    const std::vector<QVProviderBase*>& providers() const { return providers_; }

private:
    std::vector<QVProviderBase*> providers_;
};
