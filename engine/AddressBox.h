#pragma once

#include <QString>

// The address box above the browser, as the engine sees it. The window binds it to its combo
// box (with the 500 ms follow timer); the headless runner and the tests keep it in memory.
class AddressBox {
public:
    virtual ~AddressBox() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
    // A visit switches the follow-the-browser timer back on (typing switches it off).
    virtual void enableFollow() {}
};

class MemoryAddressBox : public AddressBox {
public:
    void setText(const QString &text) override { m_text = text; }
    QString text() const override { return m_text; }
    void enableFollow() override { m_following = true; }
    bool following() const { return m_following; }
    void setFollowing(bool on) { m_following = on; }

private:
    QString m_text;
    bool m_following = true;
};
