# Writes full_dump.DEF (CR LF line ends) in the current folder.
tables = []
# Per table: field of view (CAPX,CAPY steps), illumination pattern, shutter
# item, gain, the five preprocessing step codes, mirror, decoder. Table 0 is
# the scanner's plain camera setting, so it matches the plain keys below.
vals = {0:(2,1,1,5,8,"1,2,0,0,0",0,0),1:(1,1,1,3,9,"3,0,0,0,0",0,1),2:(0,0,2,7,10,"0,0,0,0,0",1,0),
        3:(1,0,1,3,6,"20,21,0,0,0",0,0),4:(0,0,0,6,11,"40,0,0,0,0",0,2),5:(2,2,1,5,7,"1,0,0,0,0",1,0),
        6:(3,3,1,2,4,"70,71,1,0,0",0,0),7:(3,1,2,8,11,"0,0,0,0,0",0,1),8:(0,0,1,4,5,"2,2,2,2,2",1,1)}
sec = ["?ddmtbl", "ENABLEDDMTBL=3 (tables in use 0-8)", "EDITDDMTBL=2 (edited table 0-8)",
       "DDMTBLLP=1 (table loop 0-3)"]
for t in [3,4,5,6,7,8,0,1,2]:
    x,y,led,sh,gcv,pre,mir,dec = vals[t]
    sec += [f"+++++ table {t} +++++",
            f"DDMwindow={x},{y} (area x,y)",
            f"DDMled={led}\t(0:off 1:on 2:side 3:low)",
            f"DDMshutt={sh} (shutter 0-8)",
            f"DDMgcv={gcv}  (gain 1-11)",
            f"DDMpreproc={pre} (preprocessing steps)",
            f"DDMmirror={mir} (0:normal 1:mirror)",
            f"DDMdecoder={dec} (0:all 1:DataMatrix 2:QR)"]
sec += ["********* END **********", ""]

status = """?
******** STATUS ********
System version : PRAX-4938 Ver 2.10.04
Decode version : DEC 1.05.2
Serial number : 4938-000123
MAC address : 00-11-22-33-44-55
Firmware date : 2011/04/12
Interface : USB-COM 115200bps
AGC=T\t(D:fixed E:auto T:table)
GCV=8 (exposure gain 1-11)
AGC_ENABLE:3 (1:auto 2:swing 3:table)
LIGHT=1 (0-6 lighting) LABELTX=0 (0:off 1:on)
ILLUM=1 (illumination pattern 0-4)
ILLUMINT=60,80 (ready,capture %)
SHUTT=5 (shutter 0-8)
MIRROR=0 (0:normal 1:mirror)
keep decoding:0 (0:stop 1:continue)
contintvl=1 (continuous interval sec)
DECODELIM=3000 (decode time limit ms)
GOOUT=0 (good read output) NGOUT=0 (no read output)
RSCS=0 (handshake) C39SS=1 (Code39 start/stop send)
CODASS=0 (Codabar start/stop send) CODACS=1 (Codabar start/stop case)
PREFIX=1 (0:non 1:[STX])
SUFFIX=2 (0:non 1-4:[CR][LF])
E128GS=1 (0:non 1:[GS])
DMGS=1 (0:non 1:[HE])
QRGS=0 (0:non 1:[ GS])
TXWAIT=1500 (send time-out ms)
HEAD=0 (0:non 1:[SX] 2:[EC])
TERM=3 (0:non 1:[EX] 2:[EX][CR] 3:[CR][LF])
CMDFORM=0 (command format)
ANSWERBACK=0 (0:off 1:ACK/NAK)
ANSWERBACKTIM=100 (answer wait ms)
TRANSPROT=0 (transfer protocol)
image-out 0 (image output off)
IP address [>> 192.168.001.100]
Sub net mask [>> 255.255.255.000]
Default gateway [>> 192.168.001.001]
Service port [>> 27110]
Send Barcode(IPBAR) : 27120 (barcode port)
Send Image(IPIMG):27130 (image port)
USBCOMPAT : 0 (0:off 1:on)
connection-retry(RTIME) : 10 (sec)
session-timeout (STOUT) : 60 (sec)
********* END **********

??
(name setting min max edit-start edit-end head,foot)
Code39 2  1 64 1 64 0:[NUL],0:[NUL]
Code128 1 1 2047 1 2047 0:[NUL],0:[NUL]
DataMatrix 6 1 3116 1 3116 1:[STX],1:[ETX]
JAN/UPC 1 8 13 1 13 0:[NUL],0:[NUL]
Codabar 3 4 64 1 64 0:[NUL],0:[NUL]
ITF 2 4 64 1 64 0:[NUL],0:[NUL]
PDF417 1 1 2710 1 2710 0:[NUL],0:[NUL]
MaxiCode 3F 1 138 1 138 0:[NUL],0:[NUL]
QR-Code 2 1 7089 1 7089 1:[ A],1:[ Z]
PostalCode 0 1 64 1 64 0:[NUL],0:[NUL]
EAN-128 1 1 2047 1 2047 0:[NUL],1:[ US]
RSS Family 1F 1 74 1 74 0:[NUL],0:[NUL]
Code93 1 1 64 1 64 0:[NUL],0:[NUL]
Composite 00 1 2435 1 2435 0:[NUL],0:[NUL]
AztecCode 1 1 3832 1 3832 1:[\\80],1:[ CR]

???
(multi symbol output)
LABELS=2 (symbols per reading 1-4)
OUTFORM=1 (0:read order 1:digits 2:characters 3:symbology)
SEPA=2 (0:non 1:& 2:, 3:[FS] 4:[GS] 5:[SP])
check[1]: 12 41-42 A
check[2]: 0 3F-3F ?
check[3]: 20 30-31 Q
check[4]: 0 3F-3F ?
DTTX=0 (decode time send)
SYMBOLTX=1 (symbol id send)
XYTX=2 (position send)
GS1AI=0 (GS1 AI format)
TBLTX=1 (table number send)
SENDCHAR=\\0D (output character)
GRVAREA=0 (guide area 0:off 1:on)
BR=1 (0:non 1:BR 2:ERROR 3:'?')

?4
VERIFY=1 (0:off 1:on)
VWAIT=4 (verify wait x0.5s)
LFVERIFY=0 (0:off 1:on)
LFVWAIT=6 (verify wait x0.5s)
buz=1 (0:off 1:on)
vibrate=0 (0:off 1:on)
LENTX=0 (length send) BCCTX=0 (bcc send)
UPCANS=0 (UPC-A number system) UPCENS=0 (UPC-E number system)
UASUM=1 (UPC-A check send) UESUM=1 (UPC-E check send)
JE13SUM=1 (JAN13 check send) JE8SUM=1 (JAN8 check send)
UPCE=1 (UPC-E format)
UPCTX=0 (UPC output 0:12 1:13 digits)
CODACHK=0 (Codabar check 0:mod.16 1:7DR)
MAXIPS=0 (MaxiCode primary/secondary)
JPOST=0 (0:fuzzy 1:perfect)
DMSIZE=1 (0:normal 1:smaller 2:very small)
QRSIZE=0 (0:normal 1:smaller)
MAXIMG=3 (max images)
WAITIMG=100 (image wait ms)
SWA1=0 (switch 1 area) SWS1=3 (switch 1 shutter) SWL1=1 (switch 1 light)

?pre
PREM=1 (0:off 1:first datum 2:preset data)
PRESET LENGTH:5 (bytes)
DATA(HEX): 41 42 43 31 32
DATA(ASCII): ABC12

?LF
LFMODE=1 (0:off 1:on)
LFINTVL=50 (interval ms)
LFDECLIM=6 (decode limit x0.5s)
LFMOVELIM=3 (move limit item)
LFPOINTER=1 (0:off 1:on)
VSENS=3 (sensitivity 0-4)
LFLIGHT=1 (light while waiting)
LFSHUTT=4 (shutter while waiting)

?PROC
IMODE=1 IMGSEL=0,PX=0,PY=0,WX=1280 (image window)
WY=960 (window height)
viHead=2:[STX][ETX]
viFoot=1:[ CR]
FNCBTN=1 (function button)

?IMG
CAPX=2 (area x)
CAPY=1 (area y)
SHUTT2=5 (shutter)
DDMexgain=8 (gain)
IPFUNC0=1,2,0,0,0 IPSX=0,IPSY=0,IPWX=1280,IPWY=960 (processing area)
FILTER33[i][j]=n FILTER33DM=16
1,2,1
2,4,2
1,2,1
FILTER55[i][j]=n FILTER55DM=1
0,0,0,0,0
0,0,-1,0,0
0,-1,5,-1,0
0,0,-1,0,0
0,0,0,0,0

?PLC
PLC IP(IPPLC) : 192.168.001.050 (PLC address)
PLCMODE=1 (0:not use 1-8:link and protocol)
PLCDTA=100 (data memory address)
PLCTRIG=0 (0:watch 1:do not watch)
PLCTIM=10 (first watch sec)
PLCINTVL=50 (watch interval ms)
PLCPAD=1 (0:NUL 1:SP)
PLCMCEND=0 (0:little 1:big)
PLCPORT=5000 (PLC port)
PLCSTN=1 (station)
TAGDFORM=1 (0:non 1:[ HE])
TAGVFORM=1 (separator 1:[;])
PLCTIMEOUT=3000 (ms)
"""
text = "\n".join(sec) + status
open("full_dump.DEF","wb").write(text.replace("\n","\r\n").encode())
print(len(text))
