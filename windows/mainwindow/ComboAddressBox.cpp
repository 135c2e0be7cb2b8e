#include "ComboAddressBox.h"

#include "Browser.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

ComboAddressBox::ComboAddressBox(QComboBox *combo, Browser &browser, QObject *parent)
    : QObject(parent), m_combo(combo), m_browser(browser), m_timer(new QTimer(this))
{
    m_combo->setEditable(true);
    // The list holds what Enter put there, duplicates included; the combo adds nothing itself.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setDuplicatesEnabled(true);

    m_timer->setObjectName(QStringLiteral("Timer2"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &ComboAddressBox::Timer2Timer);

    // Both signals come from the user only, never from setText.
    connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, &ComboAddressBox::ComboBox1Change);
    connect(m_combo, qOverload<int>(&QComboBox::activated), this, &ComboAddressBox::ComboBox1Change);

    // The combo hands some keys straight to its line edit, past any filter there: watch both.
    m_combo->installEventFilter(this);
    m_combo->lineEdit()->installEventFilter(this);

    m_timer->start();
}

void ComboAddressBox::setText(const QString &text)
{
    if (m_combo->currentText() == text)
        return;
    m_combo->setEditText(text);
    m_combo->lineEdit()->setCursorPosition(0);  // a long address shows its beginning
}

QString ComboAddressBox::text() const
{
    return m_combo->currentText();
}

void ComboAddressBox::enableFollow()
{
    if (!m_timer->isActive())
        m_timer->start();
}

bool ComboAddressBox::following() const
{
    return m_timer->isActive();
}

void ComboAddressBox::Timer2Timer()
{
    setText(m_browser.LocationURL());
}

void ComboAddressBox::ComboBox1Change()
{
    m_timer->stop();
}

void ComboAddressBox::ComboBox1KeyPress()
{
    if (m_visit)
        m_visit(text());
    m_combo->addItem(text());
}

bool ComboAddressBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ComboBox1KeyPress();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
