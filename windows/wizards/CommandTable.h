#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What the command wizard offers: its keywords in order and, for each, the inputs it puts in
// use, their start texts and the form of the line "Add" writes. No widgets here.
namespace CommandTable {

// The wizard's six inputs.
enum Input : unsigned {
    NoInput = 0,
    Text1 = 1u << 0,    // Edit1
    Text2 = 1u << 1,    // Edit2
    Number1 = 1u << 2,  // SpinEdit1
    Number2 = 1u << 3,  // SpinEdit2
    Number3 = 1u << 4,  // SpinEdit3
    UrlList = 1u << 5,  // the wizard's own list, RichEdit1
};
using Inputs = unsigned;

// The forms of a composed line. Each form puts one fixed set of inputs in use.
enum class Form {
    Bare,         // Keyword
    Text,         // Keyword "Edit1"
    TextAndList,  // Keyword "Edit1", then Keyword "line" for each list line but an untouched "http://"
    Number,       // Keyword "SpinEdit1"
    TwoTexts,     // Keyword "Edit1":"Edit2"
    Range,        // Keyword "Edit1$\SpinEdit1:SpinEdit2:SpinEdit3\$Edit2"
    PageWatch,    // Keyword "Edit1":"" (the empty checksum makes the first run store one)
};

Inputs inputsOf(Form form);

struct Row {
    QString keyword;
    Form form;
    QString text1;       // Edit1's start text
    QString text2;       // Edit2's start text
    QStringList list;    // the list's start lines
    bool picksFile = false;  // a "..." button beside Edit1 picks a file for it
};

// The 26 rows, in the order the wizard lists them.
const std::vector<Row> &rows();

// What the inputs hold when "Add" is pressed.
struct Values {
    QString text1;
    QString text2;
    int number1 = 1;
    int number2 = 1;
    int number3 = 1;
    QStringList list;
};

// The lines "Add" appends to the script box, in order. Texts are written as they stand.
QStringList compose(const QString &keyword, Form form, const Values &values);

} // namespace CommandTable
