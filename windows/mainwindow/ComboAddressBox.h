#pragma once

#include "AddressBox.h"

#include <QObject>
#include <functional>

class Browser;
class QComboBox;
class QTimer;

// The address box ComboBox1: shows the browser's address, refreshed by Timer2 every 500 ms
// while it follows the browser. The user's typing or picking stops the following until the
// next visit; Enter visits the typed address and keeps what the box then reads in its list.
class ComboAddressBox : public QObject, public AddressBox {
    Q_OBJECT
public:
    using Visit = std::function<void(const QString &url)>;

    ComboAddressBox(QComboBox *combo, Browser &browser, QObject *parent = nullptr);

    // How Enter visits (the window passes the engine's VisitUrl, with its error display).
    void setVisit(Visit visit) { m_visit = std::move(visit); }

    void setText(const QString &text) override;
    QString text() const override;
    void enableFollow() override;

    QTimer *timer() const { return m_timer; }
    bool following() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Timer2Timer();
    void ComboBox1Change();
    void ComboBox1KeyPress();

    QComboBox *m_combo;
    Browser &m_browser;
    QTimer *m_timer;
    Visit m_visit;
};
