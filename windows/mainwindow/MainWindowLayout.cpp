// Builds the window's widgets in the documented arrangement; behaviour is wired elsewhere.
#include "MainWindow.h"

#include "CounterPanel.h"
#include "ElidedLabel.h"
#include "Icons.h"
#include "Memo.h"
#include "ScriptEditor.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pixel sizes the arrangement starts from. The splitters take them only as starting sizes, so the
// user can drag away from them; the height of the picture panel is the one fixed value among the
// areas. The tool bar is given no height here: its share of kBarHeight only enters the sum for the
// history box.
constexpr int kClientWidth = 868;
constexpr int kClientHeight = 675;
constexpr int kColumnWidth = 250;
constexpr int kBoxHeight = 160;
constexpr int kPanelHeight = 140;
constexpr int kHistoryHeight = 121;
constexpr int kSplitterWidth = 3;
constexpr int kBarHeight = 61;  // the tool bar and the picture panel

// A caption over a box, as one item of the left column.
QWidget *labelled(const char *labelName, const QString &caption, QPlainTextEdit *box, Qt::Alignment alignment)
{
    // The item starts without a parent and belongs to the splitter once buildLeftColumn adds it.
    // Label and box become its children, so they are deleted with it.
    auto *item = new QWidget;
    auto *label = new QLabel(caption, item);
    label->setObjectName(QLatin1String(labelName));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setBuddy(box);
    // The accessible name is the caption without its colon: "Follow Box:" is read out as "Follow
    // Box". The copy is needed because remove() changes the string in place and caption is const.
    box->setAccessibleName(QString(caption).remove(u':'));
    box->setParent(item);
    auto *layout = new QVBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label);
    // Only the box has a stretch factor, so when its bar is dragged the box takes the change and
    // the label keeps its height. The label must stay the first item of the layout, because
    // buildLeftColumn measures it with itemAt(0).
    layout->addWidget(box, 1);
    return item;
}

// A button showing only its picture: what it does is its tool tip and its accessible name.
QPushButton *pictureButton(const char *name, int side, const QIcon &icon, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(side, side);
    button->setIcon(icon);
    // Two thirds of the button in whole pixels, multiplied before dividing: a side of 59 gives 39,
    // a side of 27 gives 18. Written as side * (2 / 3) it would be 0.
    button->setIconSize(QSize(side * 2 / 3, side * 2 / 3));
    // Tab reaches the button, but a click does not take the focus away from the box being edited.
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    return button;
}

} // namespace

// Sets the members for Start, Stop and the mail wizard and wires their clicks. The buttons are
// added as widgets rather than actions, so each can have its own object name, fixed width and
// focus policy.
void MainWindow::buildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // QMainWindow's own context menu lists tool bars by this action; hidden, it gives the user no
    // entry there to switch the bar off.
    bar->toggleViewAction()->setVisible(false);
    bar->setIconSize(QSize(48, 48));
    addToolBar(Qt::TopToolBarArea, bar);

    // Pictures only; the tool tip says what each does (the mail wizard's caption is "Wait"), and
    // is its name for the keyboard and screen readers.
    auto tool = [bar](const char *name, const QString &caption, const QIcon &icon, const QString &hint) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(name));
        // Not drawn, since the style below is icon only; the text stays on the button as a
        // property.
        button->setText(caption);
        button->setIcon(icon);
        button->setIconSize(bar->iconSize());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setFixedWidth(62);
        button->setToolTip(hint);
        // The part before the first colon becomes the name: "Start: run the script in the script
        // box (F5)" gives "Start". A hint without a colon would be used whole.
        button->setAccessibleName(hint.section(u':', 0, 0));
        button->setFocusPolicy(Qt::TabFocus);
        bar->addWidget(button);
        return button;
    };
    m_startButton = tool("ToolButton1", QStringLiteral("Start"), themedIcon("media-playback-start", "start"),
                         QStringLiteral("Start: run the script in the script box (F5)"));
    m_stopButton = tool("ToolButton2", QStringLiteral("Stop"), themedIcon("media-playback-stop", "stop"),
                        QStringLiteral("Stop: end the run once the line under way is done"));
    // A frame instead of QToolBar's own separator, so that its width and object name can be set
    // here.
    auto *separator = new QFrame(bar);
    separator->setObjectName(QStringLiteral("ToolButton4"));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedWidth(8);
    bar->addWidget(separator);
    m_waitButton = tool("ToolButton3", QStringLiteral("Wait"), themedIcon("mail-message-new", "mail"),
                        QStringLiteral("Mail Wizard: write an e-mail harvesting job for the page shown"));

    // The same slot Step1Click and Continue1Click call, so a run begins the same way from the
    // button and from the debugging commands.
    connect(m_startButton, &QToolButton::clicked, this, &MainWindow::ToolButton1Click);
    connect(m_stopButton, &QToolButton::clicked, this, &MainWindow::ToolButton2Click);
    connect(m_waitButton, &QToolButton::clicked, this, &MainWindow::ToolButton3Click);
}

// Creates the status label and the warning counter, but the counter gets its text and its click in
// buildRunLog. This must therefore run first, or there would be no button to connect there.
void MainWindow::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Elided: the window's width never follows its status text.
    m_statusLabel = new ElidedLabel(bar);
    m_statusLabel->setObjectName(QStringLiteral("RunStatusLabel"));
    bar->addWidget(m_statusLabel, 1);
    m_logCount = new QToolButton(bar);
    m_logCount->setObjectName(QStringLiteral("RunLogCount"));
    m_logCount->setAutoRaise(true);
    m_logCount->setToolTip(QStringLiteral("Open the run log: every warning of the run, with its time"));
    // Hidden until buildRunLog's counting finds at least one warning.
    m_logCount->hide();
    // As a permanent widget it sits at the right and is not covered by temporary status messages,
    // as the label can be.
    bar->addPermanentWidget(m_logCount);
    setStatusBar(bar);
}

// The column of boxes and the browser area, side by side; the bar between resizes the column.
QWidget *MainWindow::buildColumns(QWidget *browserView)
{
    auto *columns = new QSplitter(Qt::Horizontal);
    columns->setObjectName(QStringLiteral("columnSplitter"));
    // Neither side can be dragged down to nothing, which would leave an area the user may not find
    // again.
    columns->setChildrenCollapsible(false);
    columns->setHandleWidth(kSplitterWidth);
    columns->addWidget(buildLeftColumn());
    columns->addWidget(buildBrowserArea(browserView));
    // Handle 0 of a QSplitter is never shown; handle 1 is the bar before the second widget, so it
    // can be named only after both are added.
    columns->handle(1)->setObjectName(QStringLiteral("Splitter1"));
    // When the window is resized the browser area takes the difference and the column keeps its
    // width.
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 1);
    // 868 - 250 - 3 leaves 615 for the browser area. QSplitter scales these sizes if its real
    // width differs.
    columns->setSizes({kColumnWidth, kClientWidth - kColumnWidth - kSplitterWidth});
    return columns;
}

// Creates the script, follow, result, exclude and only-in-text boxes and the counter panel, and
// stacks them in a splitter inside a scroll area. buildPopupMenus and buildDebugging use these
// members without checking them, so they must come after it.
QWidget *MainWindow::buildLeftColumn()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ScrollBox2"));
    // The column follows the width of the scroll area, which is why no horizontal bar is needed.
    // In height it can grow too, but not shrink below the minimum set at the end.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the boxes in it, which it keeps in view

    auto *column = new QSplitter(Qt::Vertical);
    column->setObjectName(QStringLiteral("leftColumn"));
    column->setChildrenCollapsible(false);
    column->setHandleWidth(kSplitterWidth);

    m_scriptEditor = new ScriptEditor;
    // Both members point to one widget: m_scriptEditor for breakpoints and the debugger,
    // m_scriptEdit where it is handled like the other text boxes.
    m_scriptEdit = m_scriptEditor;
    m_followEdit = MakeMemo("RichEdit2", nullptr);
    m_resultEdit = MakeMemo("RichEdit4", nullptr);
    m_excludeEdit = MakeMemo("RichEdit5", nullptr);
    m_onlyEdit = MakeMemo("RichEdit6", nullptr);
    m_counterPanel = new CounterPanel;
    connect(m_counterPanel, &CounterPanel::generateRequested, this, &MainWindow::GenerateCounter);

    const QList<QWidget *> items = {
        labelled("Label1", QStringLiteral("Loaded Script:"), m_scriptEdit, Qt::AlignHCenter),
        labelled("Label2", QStringLiteral("Follow Box:"), m_followEdit, Qt::AlignLeft),
        labelled("Label3", QStringLiteral("Result Box:"), m_resultEdit, Qt::AlignLeft),
        m_counterPanel,
        labelled("Label6", QStringLiteral("Exclude Text Box:"), m_excludeEdit, Qt::AlignLeft),
        labelled("Label7", QStringLiteral("Only In Text Box:"), m_onlyEdit, Qt::AlignLeft),
    };
    // Starting heights, in the order of the items; their sum also gives the column's minimum
    // height.
    QList<int> sizes;
    int total = 0;
    for (QWidget *item : items) {
        column->addWidget(item);
        // A labelled item is as high as its caption wants plus 160 for the box; the counter panel
        // has no caption layout to measure and gets 140. With captions 17 high, the five boxes
        // take 177 each, so total is 5 * 177 + 140 = 1025, and with five bars of 3 the column is
        // at least 1040 high.
        const int height = item == m_counterPanel ? kPanelHeight : item->layout()->itemAt(0)->sizeHint().height() + kBoxHeight;
        sizes.append(height);
        total += height;
    }
    // The bars between the items, each resizing the item above it.
    const char *const handleNames[] = {"Splitter4", "Splitter2", "Splitter5", "Splitter6", "Splitter7"};
    // Starts at 1 because handle 0 is never shown; handle i lies above item i, so handle 1,
    // between script and follow box, is "Splitter4". Six items need exactly five names: a further
    // item needs a further name, or the index runs past the array.
    for (int i = 1; i < column->count(); ++i)
        column->handle(i)->setObjectName(QLatin1String(handleNames[i - 1]));
    column->setSizes(sizes);
    // Taller than the window, so the column scrolls instead of squeezing its boxes.
    column->setMinimumHeight(total + kSplitterWidth * (column->count() - 1));

    // The scroll area takes ownership of the column and so of every box in it.
    scroll->setWidget(column);
    return scroll;
}

// Seven large buttons in a row, then the address box with the small buttons under it, which takes
// the remaining width.
QWidget *MainWindow::buildPicturePanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedHeight(kBarHeight);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    struct Picture {
        const char *name, *theme, *fallback, *hint;
    };
    // The order matters twice: it is the order on screen, and the code below picks the buttons by
    // index. Moving or inserting an entry means changing those indexes as well.
    const Picture pictures[] = {
        {"BitBtn3", "go-previous", "back", "Back"},
        {"BitBtn4", "go-next", "forward", "Forward"},
        {"BitBtn5", "process-stop", "cancel", "Stop loading the page"},
        {"BitBtn6", "view-refresh", "refresh", "Reload the page"},
        {"BitBtn7", "go-home", "home", "Home page"},
        {"BitBtn8", "edit-find", "search", "Search page"},
        {"BitBtn9", "text-html", "source", "Show the page's source, or the page again"},
    };
    QList<QPushButton *> buttons;
    for (const Picture &p : pictures) {
        // 59 is the panel's height of 61 less the margins of 1 above and below.
        buttons.append(pictureButton(p.name, 59, themedIcon(p.theme, p.fallback), QString::fromLatin1(p.hint), panel));
        row->addWidget(buttons.last());
    }
    // Only Back and Forward are kept in members; the others are reached here through the list
    // alone.
    m_backButton = buttons[0];
    m_forwardButton = buttons[1];
    connect(buttons[0], &QPushButton::clicked, this, &MainWindow::BitBtn3Click);
    connect(buttons[1], &QPushButton::clicked, this, &MainWindow::BitBtn4Click);
    connect(buttons[2], &QPushButton::clicked, this, &MainWindow::BitBtn5Click);
    connect(buttons[3], &QPushButton::clicked, this, &MainWindow::BitBtn6Click);
    connect(buttons[4], &QPushButton::clicked, this, &MainWindow::BitBtn7Click);
    connect(buttons[5], &QPushButton::clicked, this, &MainWindow::BitBtn8Click);
    connect(buttons[6], &QPushButton::clicked, this, &MainWindow::BitBtn9Click);

    // The address box along the top, the small buttons right under it.
    auto *addressColumn = new QVBoxLayout;
    addressColumn->setContentsMargins(0, 0, 0, 0);
    // Of the 59 pixels inside the margins, 27 go to the small buttons and 2 to this gap, which
    // leaves 30 for the address box.
    addressColumn->setSpacing(2);
    auto *combo = new QComboBox(panel);
    combo->setObjectName(QStringLiteral("ComboBox1"));
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addressColumn->addWidget(combo);

    auto *small = new QWidget(panel);
    small->setObjectName(QStringLiteral("Panel3"));
    auto *smallRow = new QHBoxLayout(small);
    smallRow->setContentsMargins(1, 0, 0, 0);
    smallRow->setSpacing(0);
    // BitBtn10 and BitBtn11 have no action: shown, but disabled so they promise nothing.
    for (const char *name : {"BitBtn10", "BitBtn11"}) {
        QPushButton *idle = pictureButton(name, 27, QIcon(), QStringLiteral("No action"), small);
        idle->setEnabled(false);
        smallRow->addWidget(idle);
    }
    QPushButton *toScript = pictureButton("BitBtn12", 27, themedIcon("document-new", "addscript"),
                                          QStringLiteral("Add url to script box"), small);
    QPushButton *toFollow = pictureButton("BitBtn13", 27, themedIcon("list-add", "addfollow"),
                                          QStringLiteral("Add url to follow box"), small);
    smallRow->addWidget(toScript);
    smallRow->addWidget(toFollow);
    // Takes up the spare width, so the four small buttons stay together at the left.
    smallRow->addStretch(1);
    connect(toScript, &QPushButton::clicked, this, &MainWindow::BitBtn12Click);
    connect(toFollow, &QPushButton::clicked, this, &MainWindow::BitBtn13Click);
    addressColumn->addWidget(small, 1);

    row->addSpacing(2);
    row->addLayout(addressColumn, 1);
    return panel;
}

// Puts the picture panel above a splitter that holds the browser over the history box. The view
// passed in is given a new parent here and from then on is deleted with the window's widgets.
QWidget *MainWindow::buildBrowserArea(QWidget *browserView)
{
    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("ScrollBox1"));

    // The browser and the source view share one place; only one of them is shown.
    auto *place = new QWidget;
    place->setObjectName(QStringLiteral("browserPlace"));
    m_browserView = browserView;
    m_browserView->setObjectName(QStringLiteral("WebBrowser1"));
    m_browserView->setParent(place);
    m_sourceEdit = MakeMemo("RichEdit7", place);
    m_sourceEdit->setAccessibleName(QStringLiteral("Page source"));
    m_sourceEdit->setUndoRedoEnabled(false);
    // A layout gives no room to a hidden widget, so the browser fills the whole place. Whoever
    // shows the source must hide the browser, or the two would share the height.
    m_sourceEdit->hide();
    auto *placeLayout = new QVBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    placeLayout->setSpacing(0);
    placeLayout->addWidget(m_browserView);
    placeLayout->addWidget(m_sourceEdit);

    m_historyEdit = MakeMemo("RichEdit3", nullptr);
    m_historyEdit->setAccessibleName(QStringLiteral("History"));
    auto *split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("historySplitter"));
    split->setChildrenCollapsible(false);
    split->setHandleWidth(kSplitterWidth);
    split->addWidget(place);
    split->addWidget(m_historyEdit);
    split->handle(1)->setObjectName(QStringLiteral("Splitter3"));
    // A taller window gives its extra height to the browser; the history box keeps its own.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // 675 less two bars of 61 and the history's 121 leaves 432 for the browser.
    split->setSizes({kClientHeight - 2 * kBarHeight - kHistoryHeight, kHistoryHeight});

    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildPicturePanel());
    layout->addWidget(split, 1);
    return area;
}

// Needs the boxes that buildLeftColumn and buildBrowserArea create, so it must run after both.
void MainWindow::buildPopupMenus()
{
    // Lists the program fills can grow huge: no undo history for them.
    for (QPlainTextEdit *edit : {m_followEdit, m_resultEdit, m_historyEdit})
        edit->setUndoRedoEnabled(false);

    // The script box has no popup menu: its right button opens the command wizard.
    m_scriptEdit->setContextMenuPolicy(Qt::NoContextMenu);
    // Mouse events of a scrolling text box arrive at its viewport, so a filter on the box itself
    // would not see the right button.
    m_scriptEdit->viewport()->installEventFilter(this);

    m_followPopup = new QMenu(this);
    m_followPopup->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *intern = m_followPopup->addAction(QStringLiteral("Visit url with intern browser"));
    intern->setObjectName(QStringLiteral("Visiturlwithinternbrowser1"));
    QAction *standard = m_followPopup->addAction(QStringLiteral("Visit url with standard browser"));
    standard->setObjectName(QStringLiteral("Visiturlwithstandardbrowser1"));
    connect(intern, &QAction::triggered, this, &MainWindow::Visiturlwithinternbrowser1Click);
    connect(standard, &QAction::triggered, this, &MainWindow::Visiturlwithstandardbrowser1Click);
    // With this policy the box sends a signal instead of opening its standard edit menu.
    m_followEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_followEdit, &QWidget::customContextMenuRequested, this, &MainWindow::followBoxMenuRequested);

    m_resultPopup = new QMenu(this);
    m_resultPopup->setObjectName(QStringLiteral("PopupMenu3"));
    const struct {
        const char *name;
        const char *text;
        void (MainWindow::*handler)();
    } tools[] = {
        {"Addlistfromfile1", "Add list from file", &MainWindow::Addlistfromfile1Click},
        {"Removelinesfromfile1", "Remove lines from file", &MainWindow::Removelinesfromfile1Click},
        {"Removelinesfromfilecasesensitive1", "Remove lines from file (case sensitive)",
         &MainWindow::Removelinesfromfilecasesensitive1Click},
        {"Removedoublelines1", "Remove double lines", &MainWindow::Removedoublelines1Click},
        {"Removedoublelinescasesensitive1", "Remove double lines (case sensitive)",
         &MainWindow::Removedoublelinescasesensitive1Click},
    };
    // Each row gives the action its object name, text and slot, so a new list tool needs only a
    // row above and its handler.
    for (const auto &tool : tools) {
        QAction *action = m_resultPopup->addAction(QString::fromLatin1(tool.text));
        action->setObjectName(QLatin1String(tool.name));
        connect(action, &QAction::triggered, this, tool.handler);
    }
    m_resultEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget the position is relative to the viewport, so it is the viewport that
    // maps it to the screen; mapping through the box would be off by its frame.
    connect(m_resultEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_resultPopup->popup(m_resultEdit->viewport()->mapToGlobal(pos)); });
}
