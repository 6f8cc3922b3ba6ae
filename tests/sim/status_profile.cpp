/*
 * Builds the full set of status replies for one described scanner, together with the list of
 * settings a key file has to carry over unchanged. Both come from one run through build, which
 * writes a setting into its reply and, where needed, into the list in the same step, so the two
 * can't drift apart. profileReplies and profileKeyFileSettings each return one half of that
 * result, and installProfileReplies loads the replies into a simulator. The StatusProfile
 * predicates turn model and firmware version into the choices build makes.
 */
#include "status_profile.h"

#include "ScannerSim.h"
#include "status_replies.h"

namespace sim {

namespace {

// One reply: the echo line, the lines, each ended by CR LF.
class Reply {
public:
    // Starts every reply with its query as the first line, the echo that a reply form may later
    // take out.
    explicit Reply(const char* query) { add(query); }
    // An empty line argument gives a bare CR LF, which is how each reply gets its closing empty
    // line.
    void add(const QString& line) { m_bytes += line.toLatin1() + "\r\n"; }
    // A plain setting that only the key files pass on, with its comment.
    void plain(const QString& key, const QString& value, const char* comment, QStringList& plainOut)
    {
        // The reply gets the comment and the list does not: "HEAD=1 (0:non ...)" in one, "HEAD=1"
        // in the other.
        add(key + u'=' + value + u' ' + QLatin1String(comment));
        plainOut << key + u'=' + value;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The camera values of one table. It is filled by position, so the order of the fields matters to
// both initialisers in build.
struct Camera {
    int capX, capY, led, shutt, gcv;
    QString steps;
    int mirror;
};

// Step codes the preview's step lists hold.
const char* const kSteps[] = {"1,2,0,0,0", "3,0,0,0,0", "0,0,0,0,0", "20,21,0,0,0", "40,0,0,0,0",
                              "1,0,0,0,0", "70,71,1,0,0", "27,41,0,0,0", "2,2,2,2,2"};

// What one run of build yields: replies by query text, and the plain settings in the order in
// which the replies are built.
struct Built {
    QHash<QString, QByteArray> replies;
    QStringList plain;
};

// Each block below writes one reply and stores it under its query. Blocks for features the scanner
// lacks are skipped, so their query has no entry and their settings are missing from plain too.
// Settings written with add appear only in the reply; those written with plain go into the list as
// well.
Built build(const StatusProfile& p)
{
    Built b;
    QStringList& plain = b.plain;
    const bool big = p.model.startsWith(QLatin1String("PRAX-4938"));
    // Table mode counts only on a model that has tables; elsewhere the flag changes nothing in the
    // replies.
    const bool table = p.tableMode && p.hasTables();
    // The highest area number on either axis. The tables below wrap their areas at it, and the
    // main setting is 4,3 where it is 4 and 2,1 where it is 3.
    const int capMax = p.threeFifths() ? 4 : 3;
    // The image size of the model, from which the windows in "?PROC" and "?IMG" are worked out.
    const int width = big ? 1280 : 752;
    const int height = big ? 960 : 480;

    // The plain camera setting, which is table 0 as well.
    Camera cam{p.threeFifths() ? 4 : 2, p.threeFifths() ? 3 : 1, table ? 1 : (big ? 3 : 4), big ? 7 : 5, 8,
               QString::fromLatin1(table ? kSteps[0] : kSteps[3]), big ? 1 : 0};
    // Depends on mode and model in the same way as the main camera values: 1 in table mode,
    // otherwise 5 or 2.
    const int light = table ? 1 : (big ? 5 : 2);

    if (p.hasTables()) {
        Reply r("?ddmtbl");
        r.plain(QStringLiteral("ENABLEDDMTBL"), QStringLiteral("3"), "(tables in use 0-8)", plain);
        r.plain(QStringLiteral("EDITDDMTBL"), QStringLiteral("2"), "(edited table 0-8)", plain);
        r.plain(QStringLiteral("DDMTBLLP"), QStringLiteral("1"), "(table loop 0-3)", plain);
        // The tables come out of order, so a reader has to go by the number in each heading and
        // not by position.
        for (int t : {3, 4, 5, 6, 7, 8, 0, 1, 2}) {
            // Values follow from the table number, so a mix-up of tables shows. With capMax 4,
            // table 5 gets area 0,1, light 1, shutter 5, gain 7 and the steps at index 5; with
            // capMax 3 its area is 1,2. Table 0 takes the main setting instead. The shutter equals
            // the table number, which the SWS1 value in "?4" counts on for table 1.
            const Camera c = t == 0 ? cam
                                    : Camera{t % (capMax + 1), (t + 1) % (capMax + 1), t % 4, t, t + 2,
                                             QString::fromLatin1(kSteps[t]), t % 4};
            r.add(QStringLiteral("+++++ table %1 +++++").arg(t));
            r.add(QStringLiteral("DDMwindow=%1,%2 (area x,y)").arg(c.capX).arg(c.capY));
            // A tab stands before this comment and two spaces before the one of DDMgcv, so the gap
            // after a value is not of one kind.
            r.add(QStringLiteral("DDMled=%1\t(0:off 1:on 2:upper 3:lower)").arg(c.led));
            r.add(QStringLiteral("DDMshutt=%1 (shutter 0-8)").arg(c.shutt));
            r.add(QStringLiteral("DDMgcv=%1  (gain 1-11)").arg(c.gcv));
            r.add(QStringLiteral("DDMpreproc=%1 (preprocessing steps)").arg(c.steps));
            r.add(QStringLiteral("DDMmirror=%1 (0:normal 1:mirror)").arg(c.mirror));
            // Taken from the table number alone, so it runs 0, 1, 2 and repeats, for table 0 as
            // well.
            r.add(QStringLiteral("DDMdecoder=%1 (0:all 1:DataMatrix 2:QR)").arg(t % 3));
        }
        r.add(QStringLiteral("********* END **********"));
        r.add(QString());
        b.replies.insert(QStringLiteral("?ddmtbl"), r.bytes());
    }

    {
        Reply r("?");
        r.add(QStringLiteral("******** STATUS ********"));
        r.add(QStringLiteral("System version : ") + p.model + QStringLiteral(" Ver 2.10.04"));
        r.add(QStringLiteral("Interface : USB-COM 115200bps"));
        // Table mode outranks fixed gain: a profile with both reports T here and 3 in AGC_ENABLE
        // below.
        const char agc = table ? 'T' : (p.fixedGain ? 'D' : 'E');
        r.add(QStringLiteral("AGC=%1\t(D:fixed E:auto T:table)").arg(QChar::fromLatin1(agc)));
        // The gain goes out with add, so it is in this reply but not in the plain list, unlike the
        // shutter and the mirror.
        r.add(QStringLiteral("GCV=%1 (exposure gain 1-11)").arg(cam.gcv));
        r.add(QStringLiteral("AGC_ENABLE:%1 (1:auto 2:swing 3:table)").arg(table ? 3 : (p.fixedGain ? 0 : 1)));
        // Two settings share this line, each with its own comment, so a line can't be taken as one
        // key and one value.
        r.add(QStringLiteral("LIGHT=%1 (lighting 0-6) LABELTX=1 (0:off 1:on)").arg(light));
        r.plain(QStringLiteral("ILLUM"), QString::number(cam.led), "(illumination pattern 0-4)", plain);
        r.plain(QStringLiteral("ILLUMINT"), QStringLiteral("60,80"), "(ready,capture %)", plain);
        r.plain(QStringLiteral("SHUTT"), QString::number(cam.shutt), "(shutter 0-8)", plain);
        r.plain(QStringLiteral("MIRROR"), QString::number(cam.mirror), "(0:normal 1:mirror)", plain);
        // This key holds a space and is followed by a colon, where most of its neighbours use an
        // equals sign.
        r.add(QStringLiteral("keep decoding:%1 (0:stop 1:continue)").arg(p.continuous ? 1 : 0));
        r.plain(QStringLiteral("contintvl"), QStringLiteral("3"), "(continuous interval sec)", plain);
        r.plain(QStringLiteral("DECODELIM"), QStringLiteral("2500"), "(decode time limit ms)", plain);
        r.add(QStringLiteral("GOOUT=0 (good read output) NGOUT=0 (no read output)"));
        r.add(QStringLiteral("RSCS=1 (handshake) C39SS=1 (Code39 start/stop send)"));
        r.add(QStringLiteral("CODASS=1 (Codabar start/stop send) CODACS=0 (Codabar start/stop case)"));
        // The comment after the value shows how long an affix may be, and that depends on the
        // firmware: one character for the oldest versions without tables, up to 4 for C-V1.2a and
        // C-V1.3a with tables, and up to 12 for the rest. The value must stay within the range its
        // own comment names.
        if (p.singleCharacterAffix()) {
            r.add(QStringLiteral("PREFIX=1 (0:non 1:[STX])"));
            r.add(QStringLiteral("SUFFIX=1 (0:non 1:[ CR])"));
        } else if (big && (p.systemVersion.mid(3).startsWith(QLatin1String("C-V1.2a")) ||
                           p.systemVersion.mid(3).startsWith(QLatin1String("C-V1.3a")))) {
            r.add(QStringLiteral("PREFIX=2 (0:non 1-4:[STX][A])"));
            r.add(QStringLiteral("SUFFIX=2 (0:non 1-4:[CR][LF])"));
        } else {
            // The value 3 goes with three bracketed characters. Inside the brackets a single
            // letter may be padded with a space, as in [ B], and the padding is not part of the
            // affix.
            r.add(QStringLiteral("PREFIX=3 (0:non 1-12:[STX][A][ B])"));
            r.add(QStringLiteral("SUFFIX=2 (0:non 1-12:[CR][LF])"));
        }
        r.add(QStringLiteral("E128GS=1 (0:non 1:[GS])"));
        r.add(QStringLiteral("DMGS=1 (0:non 1:[HE])"));
        r.plain(QStringLiteral("TXWAIT"), QStringLiteral("1500"), "(send time-out ms)", plain);
        r.plain(QStringLiteral("HEAD"), QStringLiteral("1"), "(0:non 1:[SX] 2:[EC])", plain);
        r.plain(QStringLiteral("TERM"), QStringLiteral("4"), "(0:non 1:[EX] 2:[EX][CR] 3:[CR][LF] 4:[CR])", plain);
        // Each part of an address is padded to three digits, so a reader must take them as decimal
        // despite the leading zeros.
        r.add(QStringLiteral("IP address [>> 192.168.001.100]"));
        r.add(QStringLiteral("Sub net mask [>> 255.255.255.000]"));
        r.add(QStringLiteral("USBCOMPAT : 0 (0:off 1:on)"));
        r.add(QStringLiteral("********* END **********"));
        r.add(QString());
        b.replies.insert(QStringLiteral("?"), r.bytes());
    }

    {
        Reply r("??");
        r.add(QStringLiteral("(name setting min max edit-start edit-end head,foot)"));
        r.add(QStringLiteral("Code39 5 1 64 1 64 0:[NUL],0:[NUL]"));
        // The one line of this reply that the profile changes, through the end of the edit range.
        r.add(QStringLiteral("Code128 1 1 2047 1 %1 1:[STX],0:[NUL]").arg(p.code128EditEnd));
        // Names such as RSS Family and affixes such as [ CR] hold spaces, so splitting a line at
        // spaces does not give fixed columns. The setting is not always a decimal number either,
        // as 1F shows.
        for (const char* line :
             {"DataMatrix 6 1 3116 1 3116 1:[STX],1:[ETX]", "JAN/UPC 1 8 13 1 13 0:[NUL],0:[NUL]",
              "Codabar 3 4 64 1 64 0:[NUL],0:[NUL]", "ITF 2 4 64 1 64 0:[NUL],0:[NUL]",
              "PDF417 1 1 2710 1 2710 0:[NUL],0:[NUL]", "MaxiCode 15 1 138 1 138 0:[NUL],0:[NUL]",
              "QR-Code 2 1 7089 1 7089 1:[ A],1:[ Z]", "PostalCode 2 1 64 1 64 0:[NUL],0:[NUL]",
              "EAN-128 1 1 2047 1 2047 0:[NUL],1:[ US]", "RSS Family 1F 1 74 1 74 0:[NUL],0:[NUL]",
              "Code93 0 1 64 1 64 0:[NUL],0:[NUL]", "Composite 13 1 2435 1 2435 0:[NUL],0:[NUL]",
              "AztecCode 3 1 3832 1 3832 1:[\\80],1:[ CR]"})
            r.add(QString::fromLatin1(line));
        r.add(QString());
        b.replies.insert(QStringLiteral("??"), r.bytes());
    }

    {
        Reply r("???");
        r.add(QStringLiteral("(multi symbol output)"));
        r.plain(QStringLiteral("LABELS"), QStringLiteral("3"), "(symbols per reading 1-4)", plain);
        r.plain(QStringLiteral("OUTFORM"), QStringLiteral("2"), "(0:read order 1:digits 2:characters 3:symbology)",
                plain);
        r.plain(QStringLiteral("SEPA"), QStringLiteral("4"), "(0:non 1:& 2:, 3:[FS] 4:[GS] 5:[SP])", plain);
        r.add(QStringLiteral("check[1]: 12 41-42 A"));
        r.add(QStringLiteral("check[2]: 0 3F-3F ?"));
        r.add(QStringLiteral("check[3]: 20 30-31 Q"));
        r.add(QStringLiteral("check[4]: 7 5A-5A d"));
        r.plain(QStringLiteral("DTTX"), QStringLiteral("1"), "(decode time send)", plain);
        r.plain(QStringLiteral("SYMBOLTX"), QStringLiteral("1"), "(symbol id send)", plain);
        r.plain(QStringLiteral("XYTX"), QStringLiteral("3"), "(position send)", plain);
        r.plain(QStringLiteral("GS1AI"), QStringLiteral("1"), "(GS1 AI format)", plain);
        // Only models with tables have this setting, so it drops out of both the reply and the
        // plain list on the others.
        if (big)
            r.plain(QStringLiteral("TBLTX"), QStringLiteral("1"), "(table number send)", plain);
        // The doubled backslashes make this six visible characters, \0D\0A, and not a CR and an
        // LF, which would break the line in two.
        r.plain(QStringLiteral("SENDCHAR"), QStringLiteral("\\0D\\0A"), "(output character)", plain);
        r.plain(QStringLiteral("GRVAREA"), QStringLiteral("1"), "(guide area 0:off 1:on)", plain);
        // readError is written as it is, without a check; the comment on the line covers 0 to 3.
        r.plain(QStringLiteral("BR"), QString::number(p.readError), "(0:non 1:BR 2:ERROR 3:'?')", plain);
        r.add(QString());
        b.replies.insert(QStringLiteral("???"), r.bytes());
    }

    {
        Reply r("?4");
        r.add(QStringLiteral("VERIFY=1 (0:off 1:on)"));
        r.add(QStringLiteral("VWAIT=7 (verify wait x0.5s)"));
        r.add(QStringLiteral("LFVERIFY=1 (0:off 1:on)"));
        r.add(QStringLiteral("LFVWAIT=9 (verify wait x0.5s)"));
        r.add(QStringLiteral("buz=0 (0:off 1:on)"));
        r.add(QStringLiteral("vibrate=1 (0:off 1:on)"));
        // Again two settings on one line; the two lines after it are built the same way.
        r.add(QStringLiteral("UPCANS=1 (UPC-A number system) UPCENS=0 (UPC-E number system)"));
        r.add(QStringLiteral("UASUM=0 (UPC-A check send) UESUM=1 (UPC-E check send)"));
        r.add(QStringLiteral("JE13SUM=1 (JAN13 check send) JE8SUM=0 (JAN8 check send)"));
        r.plain(QStringLiteral("UPCE"), QStringLiteral("1"), "(UPC-E format)", plain);
        r.plain(QStringLiteral("UPCTX"), QStringLiteral("1"), "(UPC output 0:12 1:13 digits)", plain);
        r.plain(QStringLiteral("CODACHK"), QStringLiteral("1"), "(Codabar check 0:mod.16 1:7DR)", plain);
        r.plain(QStringLiteral("MAXIPS"), QStringLiteral("1"), "(MaxiCode primary/secondary)", plain);
        r.plain(QStringLiteral("JPOST"), QStringLiteral("1"), "(0:fuzzy 1:perfect)", plain);
        r.plain(QStringLiteral("DMSIZE"), QStringLiteral("2"), "(0:normal 1:smaller 2:very small)", plain);
        r.plain(QStringLiteral("QRSIZE"), QStringLiteral("1"), "(0:normal 1:smaller)", plain);
        r.add(QStringLiteral("MAXIMG=3 (max images)"));
        r.add(QStringLiteral("WAITIMG=100 (image wait ms)"));
        // The switch's shutter is the shutter of table 1.
        r.add(QStringLiteral("SWA1=0 (switch 1 area) SWS1=%1 (switch 1 shutter) SWL1=1 (switch 1 light)")
                  .arg(p.hasTables() ? 1 : 3));
        r.add(QString());
        b.replies.insert(QStringLiteral("?4"), r.bytes());
    }

    {
        Reply r("?pre");
        r.plain(QStringLiteral("PREM"), QStringLiteral("2"), "(0:off 1:first datum 2:preset data)", plain);
        // The three lines below describe one datum and have to change together: 4 bytes, 41 31 42
        // 32 in hex, which read A1B2 in ASCII.
        r.add(QStringLiteral("PRESET LENGTH:4 (bytes)"));
        r.add(QStringLiteral("DATA(HEX): 41 31 42 32"));
        r.add(QStringLiteral("DATA(ASCII): A1B2"));
        r.add(QString());
        b.replies.insert(QStringLiteral("?pre"), r.bytes());
    }

    {
        Reply r("?LF");
        // The opposite of "keep decoding" in the "?" reply: a continuous profile reports 1 there
        // and 0 here.
        r.plain(QStringLiteral("LFMODE"), p.continuous ? QStringLiteral("0") : QStringLiteral("1"), "(0:off 1:on)",
                plain);
        r.plain(QStringLiteral("LFINTVL"), QStringLiteral("250"), "(interval ms)", plain);
        r.plain(QStringLiteral("LFDECLIM"), QStringLiteral("12"), "(decode limit x0.5s)", plain);
        r.plain(QStringLiteral("LFMOVELIM"), QStringLiteral("5"), "(move limit item)", plain);
        r.plain(QStringLiteral("LFPOINTER"), QStringLiteral("1"), "(0:off 1:on)", plain);
        r.plain(QStringLiteral("VSENS"), QStringLiteral("1"), "(sensitivity 0-4)", plain);
        r.add(QString());
        b.replies.insert(QStringLiteral("?LF"), r.bytes());
    }

    {
        Reply r("?PROC");
        // Settings joined by commas on one line. The window starts an eighth into the image and
        // covers three quarters of it: 1280 by 960 gives PX 160, PY 120, WX 960 and WY 720, while
        // 752 by 480 gives 94, 60, 564 and 360. It ends inside the image in both cases.
        r.add(QStringLiteral("IMODE=1 IMGSEL=1,PX=%1,PY=%2,WX=%3 (image window)")
                  .arg(width / 8)
                  .arg(height / 8)
                  .arg(width * 3 / 4));
        // The window's height is a plain setting although its other three values are not, so a key
        // file list holds WY alone.
        r.plain(QStringLiteral("WY"), QString::number(height * 3 / 4), "(window height)", plain);
        r.add(QStringLiteral("viHead=1:[STX]"));
        r.plain(QStringLiteral("FNCBTN"), QStringLiteral("2"), "(function button)", plain);
        r.add(QString());
        b.replies.insert(QStringLiteral("?PROC"), r.bytes());
    }

    {
        Reply r("?IMG");
        // The same values as table 0 in "?ddmtbl", taken from the same cam, so the two replies
        // agree for a model with tables.
        r.plain(QStringLiteral("CAPX"), QString::number(cam.capX), "(area x)", plain);
        r.plain(QStringLiteral("CAPY"), QString::number(cam.capY), "(area y)", plain);
        r.plain(QStringLiteral("SHUTT2"), QString::number(cam.shutt), "(shutter)", plain);
        r.plain(QStringLiteral("DDMexgain"), QString::number(cam.gcv), "(gain)", plain);
        // The steps hold commas themselves and are followed by a space and more settings, so the
        // value of IPFUNC0 ends at the space and not at a comma. The arguments are filled in one
        // after another, which works because the steps contain no percent sign.
        r.add(QStringLiteral("IPFUNC0=%1 IPSX=0,IPSY=0,IPWX=%2,IPWY=%3 (processing area)")
                  .arg(cam.steps)
                  .arg(width)
                  .arg(height));
        r.add(QString());
        b.replies.insert(QStringLiteral("?IMG"), r.bytes());
    }

    // A scanner without the PLC link gets no "?PLC" entry, and none of these settings reach the
    // plain list.
    if (p.hasPlc()) {
        Reply r("?PLC");
        r.add(QStringLiteral("PLC IP(IPPLC) : 192.168.001.050 (PLC address)"));
        // Table mode also switches PLCMODE, PLCTRIG and PLCPAD to other values, so profiles with
        // and without it differ here too.
        r.plain(QStringLiteral("PLCMODE"), table ? QStringLiteral("6") : QStringLiteral("1"),
                "(0:not use 1-8:link and protocol)", plain);
        r.plain(QStringLiteral("PLCDTA"), QStringLiteral("2000"), "(data memory address)", plain);
        r.plain(QStringLiteral("PLCTRIG"), table ? QStringLiteral("1") : QStringLiteral("0"), "(0:watch 1:do not watch)",
                plain);
        r.plain(QStringLiteral("PLCTIM"), QStringLiteral("15"), "(first watch sec)", plain);
        r.plain(QStringLiteral("PLCINTVL"), QStringLiteral("100"), "(watch interval ms)", plain);
        r.plain(QStringLiteral("PLCPAD"), table ? QStringLiteral("0") : QStringLiteral("1"), "(0:NUL 1:SP)", plain);
        r.plain(QStringLiteral("PLCMCEND"), QStringLiteral("1"), "(0:little 1:big)", plain);
        r.add(QStringLiteral("PLCPORT=5000 (PLC port)"));
        r.add(QString());
        b.replies.insert(QStringLiteral("?PLC"), r.bytes());
    }
    return b;
}

} // namespace

bool StatusProfile::hasTables() const
{
    // Compares only the start of the model name, so a longer name with a suffix counts as well.
    return model.startsWith(QLatin1String("PRAX-4938"));
}

bool StatusProfile::hasPlc() const
{
    // Firmware 2.1 and later outside the K27 and K31 families.
    const QString family = systemVersion.left(3);
    // Reads the version by position: in "K12C-V2.1a" the V is at index 5 and "2.1" is the three
    // characters from index 6. The size test has to come first, since at() must not be called
    // beyond the end. Text that is not a number becomes 0 and fails the comparison. The small
    // slack keeps a rounding difference from excluding 2.1 itself.
    return systemVersion.size() >= 9 && systemVersion.at(5) == u'V' && family != QLatin1String("K27") &&
           family != QLatin1String("K31") && systemVersion.mid(6, 3).toDouble() >= 2.1 - 1e-9;
}

bool StatusProfile::threeFifths() const
{
    // mid(3) skips the family, so "K12C-V1.2a" is compared as "C-V1.2a". Every other version of a
    // model with tables has the larger area range.
    return hasTables() && !systemVersion.mid(3).startsWith(QLatin1String("C-V1.2a"));
}

bool StatusProfile::singleCharacterAffix() const
{
    // The prefix has no letter at its end, so it matches 1.1 versions with any letter.
    return !hasTables() && systemVersion.mid(3).startsWith(QLatin1String("C-V1.1"));
}

QString StatusProfile::name() const
{
    // Adds a word only for what differs from the usual value, for example "PRAX-4938 K12C-V2.1a
    // table BR2". The decode version is left out, so two profiles that differ only there have the
    // same name.
    return model + u' ' + systemVersion + (tableMode ? QStringLiteral(" table") : QString()) +
           (fixedGain ? QStringLiteral(" fixed") : QString()) + (continuous ? QStringLiteral(" continuous") : QString()) +
           (readError != 0 ? QStringLiteral(" BR%1").arg(readError) : QString()) +
           (code128EditEnd != 2047 ? QStringLiteral(" C128edit%1").arg(code128EditEnd) : QString());
}

QHash<QString, QByteArray> profileReplies(const StatusProfile& p)
{
    return build(p).replies;
}

void installProfileReplies(ScannerSim& scanner, const StatusProfile& p)
{
    const QHash<QString, QByteArray> replies = profileReplies(p);
    // Goes through the full list of queries and not just the replies built: value() gives an empty
    // array for a query this scanner lacks, and that is set as its reply.
    for (const QString& q : statusQueries())
        scanner.setReply(q.toLatin1(), replies.value(q));
    // build makes no reply for "?ver", so it is set on its own, from the model and both versions.
    scanner.setReply("?ver", verReply(p.model, p.systemVersion, p.decodeVersion));
}

QStringList profileKeyFileSettings(const StatusProfile& p)
{
    // Runs build again for the list alone. The result depends only on the profile, so it matches
    // the replies made from the same one.
    return build(p).plain;
}

} // namespace sim
