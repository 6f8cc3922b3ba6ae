/*
 * Builds the widgets of the PLC link page, passes the user's choices to a PlcModel and redraws the
 * page from its state. A click runs a click method, which calls the model's choose rule; the model
 * answers through onChanged, and refresh then sets checks, colours, captions and numbers. Moves of
 * a number field's bar go the same way through fieldChanged. The flag m_refreshing is shared by
 * refresh and fieldChanged, so that numbers shown by a redraw do not return to the model as user
 * input.
 */
#include "editor/PlcPage.h"
#include "platform/Controls.h"

#include "editor/FormColors.h"
#include "editor/PairedNumberField.h"
#include "editor/frmSetting.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace plc;

namespace {

using platform::named;

// Auto-exclusion is off because Qt does not let the checked button of an exclusive group be
// unchecked by code, while refresh must be able to clear a whole row (protocol -1 checks none).
// The model alone decides which option is chosen.
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = named(new QRadioButton(caption, parent), name);
    b->setAutoExclusive(false);
    b->setAutoFillBackground(true);
    return b;
}

QLabel* label(QWidget* parent, int n, const QString& caption)
{
    auto* l = named(new QLabel(caption, parent), QStringLiteral("lblPLC%1").arg(n));
    l->setWordWrap(true);
    return l;
}

void setChecked(QRadioButton* b, bool on)
{
    platform::setCheckedQuiet(b, on);
}

} // namespace

// The order matters: wire connects widgets that build creates, and refresh writes to them all. The
// closing refresh is needed because the model has not reported a change yet, so the colours and
// protocol captions would otherwise be missing.
PlcPage::PlcPage(frmSetting& form)
    : QObject(&form)
    , m_form(form)
{
    build();
    wire();
    m_model.onChanged = [this] { refresh(); };
    refresh();
}

void PlcPage::build()
{
    // If the form has no frame 31, a new group box under the form takes its place, so the rows
    // have a parent in either case. The frame must not have a layout yet, since a Qt widget takes
    // only one.
    fraPLC = m_form.ui().fraSettingsItem.value(31);
    if (!fraPLC)
        fraPLC = new QGroupBox(&m_form);
    fraPLC->setTitle(QStringLiteral("PLCリンクの設定"));
    auto* page = new QVBoxLayout(fraPLC);
    page->setContentsMargins(6, 4, 6, 4);
    page->setSpacing(3);

    auto row = [this](int n) {
        auto* f = named(new QFrame(fraPLC), QStringLiteral("picPLC%1").arg(n));
        f->setAutoFillBackground(true);
        picPLC[n] = f;
        return f;
    };

    // Each row: its caption above, its controls below.
    auto rowWithCaption = [&](int n, const QString& caption) {
        QFrame* f = row(n);
        auto* v = new QVBoxLayout(f);
        v->setContentsMargins(4, 2, 4, 2);
        v->setSpacing(1);
        lblPLC[n] = label(f, n, caption);
        v->addWidget(lblPLC[n]);
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        v->addLayout(h);
        // Rows appear in the order in which they are added, not by number: 8, 9, then 2 to 7.
        page->addWidget(f);
        return h;
    };
    auto field = [&](QWidget* parent, int n, const Bounds& b) {
        auto* fld = named(new PairedNumberField(paired::Kind::Values, parent), QStringLiteral("fldPLC%1").arg(n));
        fld->txt()->setObjectName(QStringLiteral("txtPLC%1").arg(n));
        fld->vs()->setObjectName(QStringLiteral("vsPLC%1").arg(n));
        // The upper bound goes first here, the reverse of the order in Bounds: kTim gives
        // setBounds(20, 5).
        fld->setBounds(b.upper, b.lower);
        fld->showNumber(b.design);
        fld->setMinimumWidth(80);
        fld->setMaximumWidth(100);
        fld->setFixedHeight(fld->txt()->sizeHint().height());
        fldPLC[n] = fld;
        return fld;
    };
    auto options = [&](QHBoxLayout* h, QWidget* parent, std::array<QRadioButton*, 2>& opt, const char* name,
                       const char* first, const char* second) {
        opt[0] = option(parent, QStringLiteral("%1PLC0").arg(QLatin1String(name)), QString::fromUtf8(first));
        opt[1] = option(parent, QStringLiteral("%1PLC1").arg(QLatin1String(name)), QString::fromUtf8(second));
        h->addWidget(opt[0]);
        h->addWidget(opt[1]);
        h->addStretch(1);
    };

    // Link method.
    QHBoxLayout* h8 = rowWithCaption(8, QStringLiteral("Connection method"));
    // The index is the value of plc::Link, which clickLink hands to the model and refresh compares
    // with state().link; reordering the captions alone would mislabel the methods.
    static const char* const kLinks[3] = {"Not use", "LAN", "RS-232C"};
    for (int i = 0; i < 3; ++i) {
        opt4PLC[i] = option(picPLC[8], QStringLiteral("opt4PLC%1").arg(i), QString::fromLatin1(kLinks[i]));
        h8->addWidget(opt4PLC[i]);
    }
    h8->addStretch(1);

    // Protocol: the editor's own four options, with their three-line captions.
    QFrame* r9 = row(9);
    auto* g9 = new QGridLayout(r9);
    g9->setContentsMargins(4, 2, 4, 2);
    g9->setSpacing(3);
    for (int i = 0; i < kProtocols; ++i) {
        // A button the form already has is moved into this row; otherwise one is made without a
        // caption, which refresh fills in. The settings below repeat those of option() for the
        // buttons that did not come from it.
        QRadioButton* b = m_form.ui().opt5PLC[i] ? m_form.ui().opt5PLC[i] : option(r9, QStringLiteral("opt5PLC%1").arg(i), QString());
        b->setParent(r9);
        b->setAutoExclusive(false);
        b->setAutoFillBackground(true);
        opt5PLC[i] = b;
        g9->addWidget(b, i / 2, i % 2);
    }
    page->addWidget(r9);

    QHBoxLayout* h2 = rowWithCaption(2, QStringLiteral("読み取りタイミング用データメモリのアドレス"));
    h2->addWidget(field(picPLC[2], 2, kDta));
    h2->addStretch(1);

    QHBoxLayout* h3 = rowWithCaption(3, QStringLiteral("PLCの読み取りタイミング用データメモリの監視"));
    options(h3, picPLC[3], opt3PLC, "opt3", "0 : する", "1 : しない");

    QHBoxLayout* h4 = rowWithCaption(4, QStringLiteral("最初にタイミング用データメモリを監視する時間"));
    h4->addWidget(field(picPLC[4], 4, kTim));
    lblPLC[14] = named(new QLabel(QStringLiteral("秒"), picPLC[4]), QStringLiteral("lblPLC14"));
    h4->addWidget(lblPLC[14]);
    h4->addStretch(1);
    {
        // The design shows "10" beside a bar at 5 until the first load.
        const QSignalBlocker block(fldPLC[4]->txt());
        // With the box's signals blocked, the 10 reaches nothing that listens to the text, and the
        // model's tim stays at its design value of 5.
        fldPLC[4]->txt()->setText(QStringLiteral("10"));
    }

    QHBoxLayout* h5 = rowWithCaption(5, QStringLiteral("２回目以降の監視間隔"));
    h5->addWidget(field(picPLC[5], 5, kIntvl));
    lblPLC[15] = named(new QLabel(QStringLiteral("ms"), picPLC[5]), QStringLiteral("lblPLC15"));
    h5->addWidget(lblPLC[15]);
    h5->addStretch(1);

    QHBoxLayout* h6 = rowWithCaption(6, QStringLiteral("読み取り桁数が奇数のときのパティング文字"));
    options(h6, picPLC[6], opt6PLC, "opt6", "0 : NUL[00]", "1 : SP [20]");

    QHBoxLayout* h7 = rowWithCaption(7, QStringLiteral("リトル／ビックエンディアン (MC protocol QnA互換3Eフレーム)"));
    options(h7, picPLC[7], opt7PLC, "opt7", "0 : LITTLE", "1 : BIG");

    page->addStretch(1);

    lblPLC[2]->setBuddy(fldPLC[2]->txt());
    lblPLC[4]->setBuddy(fldPLC[4]->txt());
    lblPLC[5]->setBuddy(fldPLC[5]->txt());
}

void PlcPage::wire()
{
    // The connections use clicked, which Qt does not emit for setChecked, so the checks set by
    // refresh do not run the click rules.
    for (int i = 0; i < 3; ++i)
        connect(opt4PLC[i], &QRadioButton::clicked, this, [this, i] { clickLink(i); });
    for (int i = 0; i < kProtocols; ++i)
        connect(opt5PLC[i], &QRadioButton::clicked, this, [this, i] { clickProtocol(i); });
    for (int i = 0; i < 2; ++i) {
        connect(opt3PLC[i], &QRadioButton::clicked, this, [this, i] { clickTrig(i); });
        connect(opt6PLC[i], &QRadioButton::clicked, this, [this, i] { clickPad(i); });
        connect(opt7PLC[i], &QRadioButton::clicked, this, [this, i] { clickOrder(i); });
    }
    for (int n : {2, 4, 5})
        connect(fldPLC[n]->vs(), &QScrollBar::valueChanged, this, [this, n] { fieldChanged(n); });
}

void PlcPage::fieldChanged(int n)
{
    // showNumber in refresh can move the bar and so end up here; without this test the number just
    // shown would be sent back to the model.
    if (m_refreshing)
        return;
    const int v = fldPLC[n]->Value();
    if (n == 2)
        m_model.setDta(v);
    else if (n == 4)
        m_model.setTim(v);
    else
        m_model.setIntvl(v);
}

void PlcPage::focusTo(QWidget* w)
{
    // Focus changes that fail are ignored; they happen only in the active window.
    if (w && m_form.isActiveWindow() && w->isVisible() && w->isEnabled())
        w->setFocus();
}

void PlcPage::clickLink(int i)
{
    m_model.chooseLink(i);
    focusTo(m_form.ui().picImage);
}

void PlcPage::clickProtocol(int i)
{
    m_model.chooseProtocol(i);
    focusTo(m_form.ui().picImage);
}

void PlcPage::clickTrig(int i)
{
    m_model.chooseTrig(i);
}

void PlcPage::clickPad(int i)
{
    m_model.choosePad(i);
    focusTo(m_form.ui().picImage);
}

void PlcPage::clickOrder(int i)
{
    m_model.chooseOrder(i);
    focusTo(m_form.ui().picImage);
}

void PlcPage::readingModeChanged()
{
    // The model keeps no reading mode of its own but asks through readingModeOn, so the mode must
    // have been switched before this call.
    m_model.readingModeChanged();
    focusTo(m_form.ui().mstSettingsItem[0]);
}

void PlcPage::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const PlcState& s = m_model.state();
    const PlcColours& c = s.colours;
    formcolors::setBackColor(fraPLC, c.frame);
    fraPLC->setAutoFillBackground(true);
    for (int n = kFirstRow; n <= kLastRow; ++n)
        formcolors::setBackColor(picPLC[n], c.row[n]);
    for (int i = 0; i < 3; ++i) {
        setChecked(opt4PLC[i], s.link == i);
        formcolors::setBackColor(opt4PLC[i], c.link[i]);
    }
    for (int i = 0; i < kProtocols; ++i) {
        setChecked(opt5PLC[i], s.protocol == i);
        formcolors::setBackColor(opt5PLC[i], c.protocol[i]);
        opt5PLC[i]->setText(s.captions[i]);
    }
    for (int i = 0; i < 2; ++i) {
        setChecked(opt3PLC[i], s.trig == i);
        formcolors::setBackColor(opt3PLC[i], c.trig[i]);
        setChecked(opt6PLC[i], s.pad == i);
        formcolors::setBackColor(opt6PLC[i], c.pad[i]);
        setChecked(opt7PLC[i], s.order == i);
        formcolors::setBackColor(opt7PLC[i], c.order[i]);
    }
    // The numbers are copied before any field is touched. A field that already gives the model's
    // number is left alone, including the text in its box.
    const std::array<std::pair<int, int>, 3> values{{{2, s.dta}, {4, s.tim}, {5, s.intvl}}};
    for (const auto& [n, v] : values) {
        if (fldPLC[n]->Value() != v)
            fldPLC[n]->showNumber(v);
    }
    // An early return added above this line would leave the flag set, and from then on refresh and
    // fieldChanged would do nothing.
    m_refreshing = false;
}
