#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <limits>
#include <map>
#include <string>

#include "pkg_core_ui/qv_log_viewer_store.h"

class QVBoxLayout;
class QVScrollContainer;
class QLabel;

// The log panel: one row per store entry, time and message in a monospaced font, coloured
// by severity. With a finite `maxRows` it shows only the newest rows and follows the end of
// the log, one scroll per burst of entries.
class QVLogViewer : public QWidget {
    Q_OBJECT
public:
    QVLogViewer(QVLogViewerStore& store, QMargins padding = QMargins(10, 10, 10, 10),
                double maxRows = std::numeric_limits<double>::infinity(),
                QWidget* parent = nullptr);
    ~QVLogViewer() override;

    void setMaxRows(double maxRows);
    double maxRows() const { return maxRows_; }

    QVScrollContainer* scrollContainer() const { return scroll_; }
    // The rows shown, oldest first: each holds the time label and the message label.
    struct Row {
        std::string id;
        QLabel* time;
        QLabel* message;
        QWidget* widget;
    };
    const std::vector<Row>& rows() const { return rows_; }

    // Message colour by the severity's position; the time column is always 0xFFDC3545.
    static QColor severityColor(ErrorSeverity severity);
    static QColor timeColor() { return QColor(0xDC, 0x35, 0x45); }

    static constexpr int kTimeWidth = 170;
    static constexpr int kMessageInset = 230;
    static constexpr int kScrollDelayMs = 150;

private:
    void rebuild();
    Row makeRow(const QVLogInfo& entry);
    void onAdded();

    QVLogViewerStore& store_;
    double maxRows_;
    QVScrollContainer* scroll_;
    QWidget* column_;
    QVBoxLayout* rowsLayout_;
    std::vector<Row> rows_;
    QTimer scrollDelay_;
    std::vector<QMetaObject::Connection> subscriptions_;
};
