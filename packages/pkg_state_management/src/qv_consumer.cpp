#include "pkg_state_management/qv_consumer.h"

QVViewBinding::QVViewBinding(QWidget* owner) : QObject(owner), owner_(owner) {
    // A view moved under other providers may find other models there.
    if (owner) owner->installEventFilter(this);
}

QVViewBinding::~QVViewBinding() { stopListening(); }

void QVViewBinding::scheduleRebuild() {
    const int captured = ++version_;
    QPointer<QVViewBinding> self(this);
    futureWrapper([self, captured] {
        if (!self || !self->owner_) return;
        if (self->versionNotifier_ == captured) return;
        self->versionNotifier_ = captured;
        // Earlier requests of the same batch are overtaken by the latest one, so a burst of
        // notifications refreshes the view once.
        if (captured == self->version_) self->build();
    });
}

void QVViewBinding::build() {
    ++builds_;
    doBuild();
}

void QVViewBinding::listenTo(const std::vector<QObject*>& models,
                             const std::vector<QVProviderBase*>& providers,
                             std::function<void()> onChange) {
    for (QObject* model : models) {
        connections_.push_back(connect(static_cast<QVChangeNotifier*>(model),
                                       &QVChangeNotifier::changed, this, onChange));
    }
    for (QVProviderBase* provider : providers) {
        if (!provider) continue;
        connections_.push_back(
            connect(provider, &QVProviderBase::valueChanged, this, [this] { bind(); }));
    }
}

void QVViewBinding::stopListening() {
    for (auto& c : connections_) disconnect(c);
    connections_.clear();
}

bool QVViewBinding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && event->type() == QEvent::ParentChange) {
        try {
            bind();
        } catch (const std::exception&) {
            // Out of reach of its providers for now; it keeps its models until it is back.
        }
    }
    return QObject::eventFilter(watched, event);
}
