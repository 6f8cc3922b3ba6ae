#include "editor/PlcPage.h"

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

template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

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
    const QSignalBlocker block(b);
    b->setChecked(on);
}

} // namespace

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
    fraPLC = m_form.fraSettingsItem.value(31);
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
    auto rowLayout = [](QWidget* f) {
        auto* h = new QHBoxLayout(f);
        h->setContentsMargins(4, 1, 4, 1);
        h->setSpacing(6);
        return h;
    };

    // Link method.
    QFrame* r8 = row(8);
    QHBoxLayout* h8 = rowLayout(r8);
    lblPLC[8] = label(r8, 8, QStringLiteral("Connection method"));
    h8->addWidget(lblPLC[8], 1);
    static const char* const kLinks[3] = {"Not use", "LAN", "RS-232C"};
    for (int i = 0; i < 3; ++i) {
        opt4PLC[i] = option(r8, QStringLiteral("opt4PLC%1").arg(i), QString::fromLatin1(kLinks[i]));
        h8->addWidget(opt4PLC[i]);
    }
    page->addWidget(r8);

    // Protocol: the editor's own four options, with their three-line captions.
    QFrame* r9 = row(9);
    QHBoxLayout* h9 = rowLayout(r9);
    for (int i = 0; i < kProtocols; ++i) {
        QRadioButton* b = m_form.opt5PLC[i] ? m_form.opt5PLC[i] : option(r9, QStringLiteral("opt5PLC%1").arg(i), QString());
        b->setParent(r9);
        b->setAutoExclusive(false);
        b->setAutoFillBackground(true);
        b->setToolTip(QStringLiteral("PLCMODE"));
        opt5PLC[i] = b;
        h9->addWidget(b, 1);
    }
    page->addWidget(r9);

    // The other rows two by two: caption above, controls below.
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    page->addLayout(grid);
    auto cell = [&](int n, int r, int c, const QString& caption) {
        QFrame* f = row(n);
        auto* v = new QVBoxLayout(f);
        v->setContentsMargins(4, 1, 4, 1);
        v->setSpacing(1);
        lblPLC[n] = label(f, n, caption);
        v->addWidget(lblPLC[n]);
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        v->addLayout(h);
        grid->addWidget(f, r, c);
        return h;
    };
    auto field = [&](QWidget* parent, int n, const Bounds& b) {
        auto* fld = named(new PairedNumberField(paired::Kind::Values, parent), QStringLiteral("fldPLC%1").arg(n));
        fld->txt()->setObjectName(QStringLiteral("txtPLC%1").arg(n));
        fld->vs()->setObjectName(QStringLiteral("vsPLC%1").arg(n));
        fld->setBounds(b.upper, b.lower);
        fld->showNumber(b.design);
        fld->setMinimumWidth(80);
        fld->setMaximumWidth(100);
        fldPLC[n] = fld;
        return fld;
    };

    QHBoxLayout* h2 = cell(2, 0, 0, QStringLiteral("読み取りタイミング用データメモリのアドレス"));
    h2->addWidget(field(picPLC[2], 2, kDta));
    h2->addStretch(1);

    QHBoxLayout* h3 = cell(3, 0, 1, QStringLiteral("PLCの読み取りタイミング用データメモリの監視"));
    opt3PLC[0] = option(picPLC[3], QStringLiteral("opt3PLC0"), QStringLiteral("0 : する"));
    opt3PLC[1] = option(picPLC[3], QStringLiteral("opt3PLC1"), QStringLiteral("1 : しない"));
    h3->addWidget(opt3PLC[0]);
    h3->addWidget(opt3PLC[1]);
    h3->addStretch(1);

    QHBoxLayout* h4 = cell(4, 1, 0, QStringLiteral("最初にタイミング用データメモリを監視する時間"));
    h4->addWidget(field(picPLC[4], 4, kTim));
    lblPLC[14] = named(new QLabel(QStringLiteral("秒"), picPLC[4]), QStringLiteral("lblPLC14"));
    h4->addWidget(lblPLC[14]);
    h4->addStretch(1);
    {
        // The design shows "10" beside a bar at 5 until the first load.
        const QSignalBlocker block(fldPLC[4]->txt());
        fldPLC[4]->txt()->setText(QStringLiteral("10"));
    }

    QHBoxLayout* h5 = cell(5, 1, 1, QStringLiteral("２回目以降の監視間隔"));
    h5->addWidget(field(picPLC[5], 5, kIntvl));
    lblPLC[15] = named(new QLabel(QStringLiteral("ms"), picPLC[5]), QStringLiteral("lblPLC15"));
    h5->addWidget(lblPLC[15]);
    h5->addStretch(1);

    QHBoxLayout* h6 = cell(6, 2, 0, QStringLiteral("読み取り桁数が奇数のときのパティング文字"));
    opt6PLC[0] = option(picPLC[6], QStringLiteral("opt6PLC0"), QStringLiteral("0 : NUL[00]"));
    opt6PLC[1] = option(picPLC[6], QStringLiteral("opt6PLC1"), QStringLiteral("1 : SP [20]"));
    h6->addWidget(opt6PLC[0]);
    h6->addWidget(opt6PLC[1]);
    h6->addStretch(1);

    QHBoxLayout* h7 = cell(7, 2, 1, QStringLiteral("リトル／ビックエンディアン (MC protocol QnA互換3Eフレーム)"));
    opt7PLC[0] = option(picPLC[7], QStringLiteral("opt7PLC0"), QStringLiteral("0 : LITTLE"));
    opt7PLC[1] = option(picPLC[7], QStringLiteral("opt7PLC1"), QStringLiteral("1 : BIG"));
    h7->addWidget(opt7PLC[0]);
    h7->addWidget(opt7PLC[1]);
    h7->addStretch(1);

    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    page->addStretch(1);

    lblPLC[2]->setBuddy(fldPLC[2]->txt());
    lblPLC[4]->setBuddy(fldPLC[4]->txt());
    lblPLC[5]->setBuddy(fldPLC[5]->txt());
}

void PlcPage::wire()
{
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
    focusTo(m_form.picImage);
}

void PlcPage::clickProtocol(int i)
{
    m_model.chooseProtocol(i);
    focusTo(m_form.picImage);
}

void PlcPage::clickTrig(int i)
{
    m_model.chooseTrig(i);
}

void PlcPage::clickPad(int i)
{
    m_model.choosePad(i);
    focusTo(m_form.picImage);
}

void PlcPage::clickOrder(int i)
{
    m_model.chooseOrder(i);
    focusTo(m_form.picImage);
}

void PlcPage::readingModeChanged()
{
    m_model.readingModeChanged();
    focusTo(m_form.mstSettingsItem[0]);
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
    const std::array<std::pair<int, int>, 3> values{{{2, s.dta}, {4, s.tim}, {5, s.intvl}}};
    for (const auto& [n, v] : values) {
        if (fldPLC[n]->Value() != v)
            fldPLC[n]->showNumber(v);
    }
    m_refreshing = false;
}
