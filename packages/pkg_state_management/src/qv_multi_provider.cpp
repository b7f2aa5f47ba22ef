/*
 * Builds a chain of nested provider widgets with the child innermost, then makes sure each value
 * exists, from the outside in.
 */
#include "pkg_state_management/qv_multi_provider.h"

#include <QVBoxLayout>

namespace {
// Value type of the placeholder that an empty provider list gets.
struct _NullProvider {};
}  // namespace

QVMultiProvider::QVMultiProvider(std::vector<std::unique_ptr<QVProviderBase>> providers,
                                 QWidget* child, QWidget* parent)
    : QWidget(parent) {
    if (providers.empty()) {
        providers.push_back(std::make_unique<QVProvider<_NullProvider>>(
            [](QWidget*) { return std::make_shared<_NullProvider>(); }));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QVProviderBase* outer = nullptr;
    for (auto& owned : providers) {
        QVProviderBase* provider = owned.release();  // owned by the widget tree from here
        if (outer) {
            outer->setChild(provider);
        } else {
            layout->addWidget(provider);
        }
        providers_.push_back(provider);
        outer = provider;
    }
    // outer is now the innermost provider, and it cannot be null because an empty list received a
    // placeholder above.
    outer->setChild(child);
    // Does nothing for a value already made when its provider was placed. One whose creation
    // failed then is tried again, and this time the exception leaves the constructor.
    for (QVProviderBase* provider : providers_) provider->ensureCreated();
}
