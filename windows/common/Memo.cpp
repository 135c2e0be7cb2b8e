#include "Memo.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

QPlainTextEdit *MakeMemo(const char *objectName, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    SetUpMemo(memo, objectName);
    return memo;
}

void SetUpMemo(QPlainTextEdit *memo, const char *objectName)
{
    memo->setObjectName(QLatin1String(objectName));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in a dialog's text field: a keyboard user could not
    // leave a memo otherwise. A tab can still be pasted.
    memo->setTabChangesFocus(true);
}

QString PlainTextFromRaw(QString raw)
{
    for (QChar &c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return raw;
}

QString MemoText(const QPlainTextEdit *memo)
{
    return PlainTextFromRaw(memo->document()->toRawText());
}

QString SelectedMemoText(const QPlainTextEdit *memo)
{
    // selectedText() is raw too: paragraph separators between the lines, no-break spaces kept.
    return PlainTextFromRaw(memo->textCursor().selectedText());
}
