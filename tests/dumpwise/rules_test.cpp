// Each rule family: dump lines in, command lines out, through the whole conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dumpwise/converter.h"

namespace {

// Pins the text that the whole conversion gives for small dumps, one test for each group of
// related lines. Each test fills a table of dumps and expected outputs, and check_all runs every
// row through its own dumpwise::convert call and compares the complete result, so an extra or
// missing empty line fails as surely as a wrong value. Two larger dumps, the 5 x 5 filter and the
// long hex data, are built in loops and converted directly. The two key lists stay empty except in
// the last test, where the keys decide which lines are copied. Rows often end with a plain line
// such as buz=1 to show where reading resumes after the rule under test.
struct Case {
    const char* name;
    std::string dump;
    std::string expected;  // LF line ends, as the core returns it
};

// Both key lists default to empty, which is how most tables here run. A row's keys are those of
// its whole table, so rows that need other keys belong in another call.
void check_all(const std::vector<Case>& cases, const std::vector<std::string>& ini = {},
               const std::vector<std::string>& tbl = {})
{
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name tells
    // which row failed.
    for (const Case& c : cases) EXPECT_EQ(dumpwise::convert(c.dump, ini, tbl), c.expected) << c.name;
}

TEST(SimpleRules, IgnoreKeepDecodingGainModePresetLength)
{
    // The value is read directly behind the colon. A space there is not skipped: "keep decoding:
    // 1" gives stop although the digit is 1, and "PRESET LENGTH: 12" gives an empty value. Gain
    // modes 1, 2 and 3 map to E, S and T, and 9 stands for the other values, which fall to D.
    check_all({
        {"status lines give nothing",
         "******** STATUS ********\nSystem version : 1\nDecode version : 2\n?\n(x)\nimage-out 1\n"
         "Sub net mask [>> 255.255.255.000]\n********* END **********\n",
         ""},
        {"keep decoding 1", "keep decoding:1 (0:stop 1:continue)\n", "continue\n"},
        {"keep decoding 0", "keep decoding:0 (x)\n", "stop\n"},
        {"keep decoding with a space", "keep decoding: 1\n", "stop\n"},
        {"gain mode 1", "AGC_ENABLE:1 (x)\n", "AGC=E\n"},
        {"gain mode 2", "AGC_ENABLE:2\n", "AGC=S\n"},
        {"gain mode 3", "AGC_ENABLE:3\n", "AGC=T\n"},
        {"gain mode other", "AGC_ENABLE:9\n", "AGC=D\n"},
        {"preset length", "PRESET LENGTH:12 (bytes)\n", "SET=PREN12\n"},
        {"preset length at line end", "PRESET LENGTH:7\nbuz=1 (x)\n", "SET=PREN7\nbuz=1\n"},
        {"preset length behind a space", "PRESET LENGTH: 12\n", "SET=PREN\n"},
    });
}

// One line yields its own setting and then that of a partner word, which is searched for forwards,
// past unrelated lines if need be. The partner's own line adds nothing more when the pass reaches
// it, so NGOUT=2 appears once.
TEST(PairRules, PartnerFoundMissingAndVariants)
{
    // What a missing partner leaves differs: LIGHT, RSCS and their like write an empty line, buz
    // and MAXIMG write nothing. In the last row the value runs on to a space that never comes, so
    // it takes the dump's line feed with it; the line's own end and the empty line for the missing
    // LABELTX follow, which makes three line feeds.
    check_all({
        {"partner on the same line", "LIGHT=1 (0:off) LABELTX=0 (x)\n", "LIGHT=1\nLABELTX=0\n"},
        {"partner on a later line", "GOOUT=1 (a)\nother\nNGOUT=2 (b)\n", "GOOUT=1\nNGOUT=2\n"},
        {"partner missing gives an empty line", "LIGHT=1 (x)\n", "LIGHT=1\n\n"},
        {"every empty-line member",
         "RSCS=1 (a)\nCODASS=2 (a)\nLENTX=3 (a)\nUPCANS=4 (a)\nUASUM=5 (a)\nJE13SUM=6 (a)\nLFVERIFY=7 (a)\nVERIFY=8 (a)\n",
         "RSCS=1\n\nCODASS=2\n\nLENTX=3\n\nUPCANS=4\n\nUASUM=5\n\nJE13SUM=6\n\nLFVERIFY=7\n\nVERIFY=8\n\n"},
        {"partners found",
         "RSCS=1 C39SS=2 (x)\nCODASS=1 CODACS=0 (x)\nLENTX=1 BCCTX=1 (x)\nUPCANS=0 UPCENS=1 (x)\n"
         "UASUM=1 UESUM=0 (x)\nJE13SUM=1 JE8SUM=1 (x)\n",
         "RSCS=1\nC39SS=2\nCODASS=1\nCODACS=0\nLENTX=1\nBCCTX=1\nUPCANS=0\nUPCENS=1\nUASUM=1\nUESUM=0\nJE13SUM=1\nJE8SUM=1\n"},
        {"buz without vibrate gives no line", "buz=2 (x)\n", "buz=2\n"},
        {"MAXIMG without WAITIMG gives no line", "MAXIMG=3 (x)\n", "MAXIMG=3\n"},
        {"MAXIMG with WAITIMG", "MAXIMG=3 (x)\nWAITIMG=100 (ms)\n", "MAXIMG=3\nWAITIMG=100\n"},
        {"VERIFY and buz stop at the line end", "VERIFY=1\nVWAIT=50\nbuz=1\nvibrate=0\n",
         "VERIFY=1\nVWAIT=50\nbuz=1\nvibrate=0\n"},
        {"other pairs run on to a space (and never past the text)", "LIGHT=1\n", "LIGHT=1\n\n\n"},
    });
}

TEST(GainRules, ValueAndGainMode)
{
    // The mode is looked up forwards from each AGC or GCV line. In the first row AGC=T gives its
    // own value and then mode 3 as AGC=T, GCV=16 is followed by the same mode, and the AGC_ENABLE
    // line gives it once more: four equal lines, three of them from the mode. With AGC_ENABLE
    // ahead of the value the search misses it and an empty line stands in its place.
    check_all({
        {"AGC, GCV and AGC_ENABLE give the mode three times",
         "AGC=T (a)\nGCV=16 (b)\nAGC_ENABLE:3 (c)\n", "AGC=T\nAGC=T\nGCV=16\nAGC=T\nAGC=T\n"},
        {"without AGC_ENABLE an empty line follows", "GCV=16 (b)\n", "GCV=16\n\n"},
        {"AGC_ENABLE before the value is not seen", "AGC_ENABLE:1 (c)\nAGC=E (a)\n", "AGC=E\nAGC=E\n\n"},
    });
}

TEST(SwitchRule, SwsAndSwl)
{
    // SWS is looked for first and SWL from behind it, so an SWL that stands before SWS is lost.
    // When there is no SWS, SWL is still found, and a missing word leaves no empty line.
    check_all({
        {"all three", "SWA1=0 (area) SWS1=3 (shutter) SWL1=1 (light)\n", "SWA1=0\nSWS1=3\nSWL1=1\n"},
        {"SWL only", "SWA2=1 (area) SWL2=0 (light)\n", "SWA2=1\nSWL2=0\n"},
        {"neither", "SWA3=1 (area)\n", "SWA3=1\n"},
        {"SWL searched behind SWS", "SWA1=0 (a) SWL1=5 (b) SWS1=3 (c)\n", "SWA1=0\nSWS1=3\n"},
    });
}

TEST(IpfuncRule, AreaParts)
{
    // The IPFUNC value ends at the first space, so its own commas stay in it: 1,2,0,0,0 is one
    // value. Only behind that space do commas split the parts. With just two parts, the second
    // runs to the line end and keeps the " (x)", while the fourth part of a full area ends at the
    // space before "(area)".
    check_all({
        {"full area", "IPFUNC0=1,2,0,0,0 IPSX=0,IPSY=0,IPWX=752,IPWY=480 (area)\n",
         "IPFUNC0=1,2,0,0,0\nIPSX=0\nIPSY=0\nIPWX=752\nIPWY=480\n"},
        {"steps alone", "IPFUNC3=1,2 (steps)\n", "IPFUNC3=1,2\n"},
        {"parts are what follows the separator, not the word",
         "IPFUNC1=3 IPSX=5,IPSY=6 (x)\n", "IPFUNC1=3\nIPSX=5\nIPSY=6 (x)\n"},
        {"line without a space", "IPFUNC2=1\nbuz=1 (x)\n", "IPFUNC2=1\nbuz=1\n"},
        {"parts run into the end of the text", "IPFUNC0=1 IPSX=1,IPSY=2,IPWX=3,IPWY=4\n",
         "IPFUNC0=1\nIPSX=1\nIPSY=2\nIPWX=3\nIPWY=4\n"},
    });
}

TEST(FilterRule, CoefficientsAcrossLines)
{
    // The divisor comes first and may stand on the line after the header; without it nothing is
    // written, not even the coefficients. Commas and line ends both separate coefficients, so the
    // layout over lines does not matter. All nine lines are written even if the text runs out:
    // with 7,8 the first two get values and the other seven stay empty.
    check_all({
        {"3 x 3 over three lines, pass resumes behind",
         "FILTER33[i][j]=n FILTER33DM=16\n1,2,1\n2,4,2\n1,2,1\nbuz=1 (x)\n",
         "FILTER33DM=16\nFILTER33[0][0]=1\nFILTER33[0][1]=2\nFILTER33[0][2]=1\nFILTER33[1][0]=2\n"
         "FILTER33[1][1]=4\nFILTER33[1][2]=2\nFILTER33[2][0]=1\nFILTER33[2][1]=2\nFILTER33[2][2]=1\nbuz=1\n"},
        {"3 x 3 on one line", "FILTER33[i][j]=n\nFILTER33DM=1\n0,0,0,0,1,0,0,0,0\n",
         "FILTER33DM=1\nFILTER33[0][0]=0\nFILTER33[0][1]=0\nFILTER33[0][2]=0\nFILTER33[1][0]=0\n"
         "FILTER33[1][1]=1\nFILTER33[1][2]=0\nFILTER33[2][0]=0\nFILTER33[2][1]=0\nFILTER33[2][2]=0\n"},
        {"no divisor word, nothing", "FILTER33[i][j]=n\n", ""},
        {"coefficients missing at the end of the text", "FILTER33[i][j]=n FILTER33DM=2\n7,8\n",
         "FILTER33DM=2\nFILTER33[0][0]=7\nFILTER33[0][1]=8\nFILTER33[0][2]=\nFILTER33[1][0]=\n"
         "FILTER33[1][1]=\nFILTER33[1][2]=\nFILTER33[2][0]=\nFILTER33[2][1]=\nFILTER33[2][2]=\n"},
    });
    // The 5 x 5 case numbers its coefficients 0 to 24, so each index pair has a value of its own.
    // Swapped indices would show: [1][2] must be 7 and [2][1] must be 11.
    std::string dump = "FILTER55[i][j]=n FILTER55DM=25\n";
    std::string expected = "FILTER55DM=25\n";
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const std::string v = std::to_string(i * 5 + j);
            // Five values to a line, with a line end instead of a comma after the fifth, so both
            // separators occur within one matrix.
            dump += v + (j == 4 ? "\n" : ",");
            expected += "FILTER55[" + std::to_string(i) + "][" + std::to_string(j) + "]=" + v + "\n";
        }
    }
    // Placed directly behind the 25th coefficient: it would vanish if the rule consumed too much,
    // and leftover coefficients would show if it consumed too little. MAXIMG without its partner
    // adds no empty line.
    dump += "MAXIMG=1 (x)\n";
    expected += "MAXIMG=1\n";
    EXPECT_EQ(dumpwise::convert(dump, {}, {}), expected);
}

TEST(ImodeRule, FiveParts)
{
    // A space, a comma or a line end closes a part, so the parts may spread over lines, and the
    // fifth is the last: "(window)" and "(x)" are dropped. If the text ends early, the parts found
    // so far are written without empty ones for the rest.
    check_all({
        {"space and commas", "IMODE=1 IMGSEL=0,PX=0,PY=0,WX=752 (window)\n",
         "IMODE=1\nIMGSEL=0\nPX=0\nPY=0\nWX=752\n"},
        {"no space: the line alone", "IMODE=0\n", "IMODE=0\n"},
        {"a part ended by the line end", "IMODE=1 A\nB,C D (x)\n", "IMODE=1\nA\nB\nC\nD\n"},
        {"text ends in part 3", "IMODE=1 A\nB", "IMODE=1\nA\nB\n"},
    });
}

TEST(DataHexRule, RawBytes)
{
    // Tokens are hex numbers written out as raw bytes; 00, 0D and 0A end the data, while other
    // control bytes such as 03 are kept. Only the low 8 bits count, so 141 becomes 41, the letter
    // A. The SET=PRED line is written even without tokens, and the DATA(ASCII) line is skipped
    // whole, so the buz=9 inside it is not taken for a setting.
    check_all({
        {"00 ends the data", "DATA(HEX): 41 42 03 00 44\nDATA(ASCII): AB.\n", "SET=PREDAB\x03\n"},
        {"0D and 0A end the data", "DATA(HEX): 41 0D 42\n", "SET=PREDA\n"},
        {"line feed byte", "DATA(HEX): 41 0a 42\n", "SET=PREDA\n"},
        {"bytes above 7F are raw", "DATA(HEX): FF 80 e9\n", "SET=PRED\xFF\x80\xE9\n"},
        {"low 8 bits of a longer token", "DATA(HEX): 141 7\n", "SET=PREDA\x07\n"},
        {"tokens over several lines, ASCII line skipped, next line read",
         "DATA(HEX): 31\n32\nDATA(ASCII): buz=9\nbuz=1 (x)\n", "SET=PRED12\nbuz=1\n"},
        {"no tokens", "DATA(HEX):\n", "SET=PRED\n"},
    });
    // 120 tokens against a limit of 100 bytes: the other twenty must be passed over without
    // output, and buz=1 behind them must still be read.
    std::string dump = "DATA(HEX):";
    for (int i = 0; i < 120; ++i) dump += " 41";
    dump += "\nDATA(ASCII): AAAA\nbuz=1 (x)\n";
    EXPECT_EQ(dumpwise::convert(dump, {}, {}), "SET=PRED" + std::string(100, 'A') + "\nbuz=1\n");
}

TEST(NetworkRules, AddressMaskBracketAndColonValues)
{
    check_all({
        {"address with /24", "IP address [>> 192.168.001.100]\nSub net mask [>> 255.255.255.000]\n",
         "IPADR=192.168.001.100/24\n"},
        {"mask in short form adds nothing", "IP address [>> 10.0.0.1]\nSub net mask [>> 255.255.255.0]\n",
         "IPADR=10.0.0.1\n"},
        {"mask of 1 bit", "IP address [>> 1]\nSub net mask [>> 128.000.000.000]\n", "IPADR=1/1\n"},
        {"mask of 30 bits", "IP address [>> 1]\nSub net mask [>> 255.255.255.252]\n", "IPADR=1/30\n"},
        {"mask of 32 bits adds nothing", "IP address [>> 1]\nSub net mask [>> 255.255.255.255]\n", "IPADR=1\n"},
        {"mask not directly behind", "IP address [>> 1]\nx\nSub net mask [>> 255.000.000.000]\n", "IPADR=1\n"},
        {"no bracket, nothing", "IP address none\n", ""},
        {"gateway and port", "Default gateway [>> 192.168.001.001]\nService port [>> 27110]\n",
         "GWADR=192.168.001.001\nIPPORT=27110\n"},
        {"colon forms give the same value",
         "Send Barcode(IPBAR) : 27120 (p)\nSend Barcode(IPBAR):27120 (p)\nSend Barcode(IPBAR): 27120\n"
         "Send Barcode(IPBAR) :27120\nSend Barcode (IPBAR)27120\n",
         "IPBAR=27120\nIPBAR=27120\nIPBAR=27120\nIPBAR=27120\nIPBAR=27120\n"},
        {"the other colon rows",
         "Send Image(IPIMG) : 27130 (p)\nUSBCOMPAT : 1 (x)\nUSBCOMPAT:0\nconnection-retry(RTIME) : 10 (s)\n"
         "session-timeout (STOUT) : 60 (s)\nPLC IP(IPPLC) : 192.168.001.050 (a)\n",
         "IPIMG=27130\nUSBCOMPAT=1\nUSBCOMPAT=0\nRTIME=10\nSTOUT=60\nIPPLC=192.168.001.050\n"},
        {"word missing, nothing", "Send Barcode port : 1\n", ""},
    });
}

TEST(CharRules, PrefixSuffix)
{
    // The single form writes the name behind a comma, the list form writes hex codes behind a
    // dash: [STX][A] becomes 0241. An unknown name leaves the single form with its number alone
    // and stops the list, so the LF after [xx] is not written. Padding blanks inside the brackets
    // are ignored, and HE is read as HT.
    check_all({
        {"single form", "PREFIX=1 (0:non 1:[STX])\n", "PREFIX=1,[STX]\n"},
        {"single form, padded name", "PREFIX=1 (0:non 1:[ A])\n", "PREFIX=1,A\n"},
        {"single form, high byte", "SUFFIX=1 (1:[\\80])\n", "SUFFIX=1,\\80\n"},
        {"single form, unknown name", "SUFFIX=1 (1:[xyz])\n", "SUFFIX=1\n"},
        {"list form", "SUFFIX=2 (0:non 1-4:[STX][A])\n", "SUFFIX=2-0241\n"},
        {"list form with padded names", "PREFIX=2 (1-4:[ CR][ LF])\n", "PREFIX=2-0D0A\n"},
        {"neither marker: list form", "PREFIX=2 [CR][LF]\n", "PREFIX=2-0D0A\n"},
        {"list stops at an unknown name", "SUFFIX=3 (1-3:[CR][xx][LF])\n", "SUFFIX=3-0D\n"},
        {"no bracket anywhere", "PREFIX=0 (none)\n", "PREFIX=0\n"},
        {"HE repaired to HT", "PREFIX=1 (0:non 1:[HE])\n", "PREFIX=1,[HT]\n"},
    });
}

TEST(CharRules, SingleCharacter)
{
    // A blank alone in the brackets is the character itself, but a blank before another name is
    // padding. In the last row the normaliser has already removed the space before the comma, so
    // the output holds two commas: the separator and the character.
    check_all({
        {"E128GS", "E128GS=1 (0:non 1:[GS])\n", "E128GS=1,[GS]\n"},
        {"DMGS padded", "DMGS=1 (1:[ A])\n", "DMGS=1,A\n"},
        {"QRGS without name", "QRGS=1 (x)\n", "QRGS=1\n"},
        {"TAGDFORM padded HE", "TAGDFORM=1 (0:non 1:[ HE])\n", "TAGDFORM=1,[HT]\n"},
        {"TAGVFORM printable", "TAGVFORM=1 (sep 1:[;])\n", "TAGVFORM=1,;\n"},
        {"byte 4F like any printable", "TAGVFORM=2 (2:[O])\n", "TAGVFORM=2,O\n"},
        {"blank", "DMGS=1 (1:[ ])\n", "DMGS=1, \n"},
        {"padded comma loses its space to the normaliser", "QRGS=0 (1:[ ,])\n", "QRGS=0,,\n"},
    });
}

TEST(CharRules, HeadFootSweeps)
{
    // Names are picked in sweeps through rising character codes, so the output depends on their
    // order. STX then ETX are both found in one sweep; ETX then STX need a second one. Three times
    // A gives two, one for each sweep, and of the padded pair B, A only B comes out.
    check_all({
        {"ascending pair", "viHead=2:[STX][ETX]\n", "viHead=2,[STX],[ETX]\n"},
        {"descending padded names: only the first", "viHead=2:[ B][ A]\n", "viHead=2,B\n"},
        {"descending control names: one per sweep", "viFoot=2:[ETX][STX]\n", "viFoot=2,[ETX],[STX]\n"},
        {"repeated character, once per sweep", "viHead=2:[A][ A][ A]\n", "viHead=2,A,A\n"},
        {"padded control name", "viFoot=1:[ CR]\n", "viFoot=1,[CR]\n"},
        {"no bracket", "viFoot=0 (none)\n", "viFoot=0\n"},
    });
}

TEST(CharRules, Symbology)
{
    // The fields map in order: the first goes to SET, the second and third to DIGIT, the fourth
    // and fifth to EDIT, then head and foot. "ITF 1 4 64 0 0" gives IM1, I4,64 and I0,0. The first
    // field is copied as text, so 3F passes, but is cut at seven characters. A missing or
    // non-numeric later field suppresses all five lines, whereas a missing head and foot only
    // leaves their values empty. RSS, Composite and EAN-128 share the letter e, and the -RSS and
    // -CC suffixes keep them apart.
    check_all({
        {"Code39", "Code39 1 1 64 0 0 0:[NUL],0:[NUL]\n",
         "SET=AM1\nDIGIT=A1,64\nEDIT=A0,0\nSYMHEAD=A0,[NUL]\nSYMFOOT=A0,[NUL]\n"},
        {"RSS carries its suffix on all five", "RSS Family 00 1 74 0 0 1:[ A],1:[\\80]\n",
         "SET=eM00-RSS\nDIGIT=e1,74-RSS\nEDIT=e0,0-RSS\nSYMHEAD=e1,A-RSS\nSYMFOOT=e1,\\80-RSS\n"},
        {"Composite", "Composite 00 1 2435 0 0 0:[NUL],0:[NUL]\n",
         "SET=eM00-CC\nDIGIT=e1,2435-CC\nEDIT=e0,0-CC\nSYMHEAD=e0,[NUL]-CC\nSYMFOOT=e0,[NUL]-CC\n"},
        {"both Codabar spellings", "CODABAR 1 4 64 0 0 0:[NUL],0:[NUL]\nCodabar 0 4 64 0 0 0:[NUL],0:[NUL]\n",
         "SET=FM1\nDIGIT=F4,64\nEDIT=F0,0\nSYMHEAD=F0,[NUL]\nSYMFOOT=F0,[NUL]\n"
         "SET=FM0\nDIGIT=F4,64\nEDIT=F0,0\nSYMHEAD=F0,[NUL]\nSYMFOOT=F0,[NUL]\n"},
        {"letters of the others",
         "Code128 1 1 2 0 0 0:[NUL],0:[NUL]\nDataMatrix 1 1 2 0 0 1:[STX],1:[ETX]\nJAN/UPC 1 8 13 0 0 0:[NUL],0:[NUL]\n"
         "ITF 1 4 64 0 0 0:[NUL],0:[NUL]\nPDF417 1 1 2 0 0 0:[NUL],0:[NUL]\nMaxiCode 3F 1 2 0 0 0:[NUL],0:[NUL]\n"
         "QR-Code 1 1 2 0 0 0:[NUL],0:[NUL]\nPostalCode 0 1 2 0 0 0:[NUL],0:[NUL]\nEAN-128 1 1 2 0 0 0:[NUL],0:[NUL]\n"
         "Code93 1 1 2 0 0 0:[NUL],0:[NUL]\nAztecCode 1 1 2 0 0 0:[NUL],1:[ CR]\n",
         "SET=CM1\nDIGIT=C1,2\nEDIT=C0,0\nSYMHEAD=C0,[NUL]\nSYMFOOT=C0,[NUL]\n"
         "SET=dM1\nDIGIT=d1,2\nEDIT=d0,0\nSYMHEAD=d1,[STX]\nSYMFOOT=d1,[ETX]\n"
         "SET=EM1\nDIGIT=E8,13\nEDIT=E0,0\nSYMHEAD=E0,[NUL]\nSYMFOOT=E0,[NUL]\n"
         "SET=IM1\nDIGIT=I4,64\nEDIT=I0,0\nSYMHEAD=I0,[NUL]\nSYMFOOT=I0,[NUL]\n"
         "SET=LM1\nDIGIT=L1,2\nEDIT=L0,0\nSYMHEAD=L0,[NUL]\nSYMFOOT=L0,[NUL]\n"
         "SET=UM3F\nDIGIT=U1,2\nEDIT=U0,0\nSYMHEAD=U0,[NUL]\nSYMFOOT=U0,[NUL]\n"
         "SET=QM1\nDIGIT=Q1,2\nEDIT=Q0,0\nSYMHEAD=Q0,[NUL]\nSYMFOOT=Q0,[NUL]\n"
         "SET=pM0\nDIGIT=p1,2\nEDIT=p0,0\nSYMHEAD=p0,[NUL]\nSYMFOOT=p0,[NUL]\n"
         "SET=eM1\nDIGIT=e1,2\nEDIT=e0,0\nSYMHEAD=e0,[NUL]\nSYMFOOT=e0,[NUL]\n"
         "SET=GM1\nDIGIT=G1,2\nEDIT=G0,0\nSYMHEAD=G0,[NUL]\nSYMFOOT=G0,[NUL]\n"
         "SET=zM1\nDIGIT=z1,2\nEDIT=z0,0\nSYMHEAD=z0,[NUL]\nSYMFOOT=z1,[CR]\n"},
        {"second field not a number", "Code39 1 x 64 0 0 0:[NUL],0:[NUL]\n", ""},
        {"fifth field not a number", "Code39 1 1 64 0 - 0:[NUL],0:[NUL]\n", ""},
        {"missing fields", "Code39 1 1\n", ""},
        {"padded blank name and T1-first quirk", "ITF 1 4 64 0 0 1:[  ],1:[ ]]\n",
         "SET=IM1\nDIGIT=I4,64\nEDIT=I0,0\nSYMHEAD=I1, \nSYMFOOT=I1, \n"},
        {"without head and foot", "Code39 1 1 64 0 0\n",
         "SET=AM1\nDIGIT=A1,64\nEDIT=A0,0\nSYMHEAD=A,\nSYMFOOT=A,\n"},
        {"over-long fields are cut", "Code39 123456789 1 64 0 0 0:[NUL],0:[NUL]\n",
         "SET=AM1234567\nDIGIT=A1,64\nEDIT=A0,0\nSYMHEAD=A0,[NUL]\nSYMFOOT=A0,[NUL]\n"},
    });
}

TEST(CharRules, CheckLines)
{
    // The label is taken by position, the seventh character of the line, not by looking for the
    // bracket: "check[1]" gives 1 and "checksum" gives u. The name is cut at seven characters, the
    // code loses its dash, and the rest runs to the line end with its spaces. All three lines are
    // written even when their values are empty.
    check_all({
        {"label, name, code and rest", "check[1]: Code39 01-02 AB\n", "SET=$N1-Code39\nSET=$C1-0102\nSET=$S1-AB\n"},
        {"no rest", "check[2]: QR-Code 00-10\n", "SET=$N2-QR-Code\nSET=$C2-0010\nSET=$S2-\n"},
        {"rest with a space", "check[3]: Code128 10-20 X Y\n", "SET=$N3-Code128\nSET=$C3-1020\nSET=$S3-X Y\n"},
        {"check without [", "checksum: ABC 12-34 rest\n", "SET=$Nu-ABC\nSET=$Cu-1234\nSET=$Su-rest\n"},
        {"long name cut at 7", "check[4]: VeryLongName 01-02 R\n", "SET=$N4-VeryLon\nSET=$C4-0102\nSET=$S4-R\n"},
        {"no colon", "check[5]\n", "SET=$N5-\nSET=$C5-\nSET=$S5-\n"},
        {"short line", "check\nbuz=1 (x)\n", "SET=$N-\nSET=$C-\nSET=$S-\nbuz=1\n"},
    });
}

TEST(PassThrough, KeysFromTheKeyFiles)
{
    // With keys given, LIGHT is merely copied up to the space and its partner LABELTX is not
    // fetched, unlike in the pair test. A key must be followed directly by =, so LIGHT does not
    // match LIGHTS=1, and by the same rule the empty key matches a line that opens with =. Copying
    // also stops at [ and (.
    check_all(
        {
            {"copied up to space", "LIGHT=1 (x) LABELTX=0 (y)\n", "LIGHT=1\n"},
            {"stops at [ and (", "X=ab[c]\nX=cd(e)\n", "X=ab\nX=cd\n"},
            {"empty key line matches lines opening with =", "=5 (x)\n", "=5\n"},
            {"key needs the = behind it", "LIGHTS=1 (x)\n", ""},
        },
        {"LIGHT", "X", ""});
}

}  // namespace
