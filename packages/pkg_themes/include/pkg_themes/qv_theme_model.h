#pragma once

#include <map>

#include "pkg_state_management/qv_change_notifier.h"
#include "pkg_themes/i_theme.h"
#include "pkg_themes/qv_theme.h"

struct QVThemePair {
    const QVThemeData* dark;
    const QVThemeData* light;
};

// All brands, and the one this program shows.
class QVThemeModel : public QVChangeNotifier {
    Q_OBJECT
public:
    explicit QVThemeModel(QObject* parent = nullptr);

    const std::map<QVTheme, QVThemePair>& themes() const { return themes_; }
    QVTheme current() const { return current_; }
    // The shown brand's themes (Velmora, whatever `current` holds).
    const QVThemeData& dark() const;
    const QVThemeData& light() const;

    static const ITheme& brand(QVTheme theme);

private:
    std::map<QVTheme, QVThemePair> themes_;
    QVTheme current_ = QVTheme::Velmora;
};
