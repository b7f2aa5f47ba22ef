#pragma once

#include <QObject>

// Base of every shared model: notifies its listeners through `changed` until disposed,
// and stays silent afterwards.
class QVChangeNotifier : public QObject {
    Q_OBJECT
public:
    explicit QVChangeNotifier(QObject* parent = nullptr);
    ~QVChangeNotifier() override;

    bool disposed() const { return disposed_; }
    bool hasListeners() const;

    void notifyListeners();
    // Acts once; drops every listener.
    virtual void dispose();

signals:
    void changed();

private:
    bool disposed_ = false;
};
