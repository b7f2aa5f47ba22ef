#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "pkg_state_management/qv_provider.h"

// A text catalogue's loader as an application hands it to the runner: the shell loads the
// catalogue for the language the pages are shown in and provides it to every page under
// the catalogue's own type (found with QVProvider<T>::of).
class QVLocalizationsDelegate {
public:
    virtual ~QVLocalizationsDelegate() = default;

    // The type the catalogue is provided under.
    virtual std::type_index type() const = 0;
    // Whether it has a catalogue for a locale name such as "nl_NL".
    virtual bool isSupported(const QString& locale) const = 0;
    // Whether this loader, put in the place of `old`, makes the catalogue load again.
    virtual bool shouldReload(const QVLocalizationsDelegate& old) const = 0;

    // A provider around `child` that holds no catalogue until loadInto.
    virtual QVProviderBase* makeProvider(QWidget* child) const = 0;
    // Puts the catalogue of `locale` into a provider made by makeProvider; a locale it does
    // not support leaves the provider empty.
    virtual void loadInto(QVProviderBase& provider, const QString& locale) const = 0;
};

template <class T>
class QVTypedLocalizationsDelegate : public QVLocalizationsDelegate {
public:
    // The catalogue of `locale`; throws for a locale that is not supported.
    virtual std::shared_ptr<T> load(const QString& locale) const = 0;

    std::type_index type() const override { return typeid(T); }

    QVProviderBase* makeProvider(QWidget* child) const override {
        return new QVProvider<T>([](QWidget*) { return std::shared_ptr<T>(); }, child);
    }

    void loadInto(QVProviderBase& provider, const QString& locale) const override {
        static_cast<QVProvider<T>&>(provider).setValue(isSupported(locale) ? load(locale)
                                                                            : nullptr);
    }
};
