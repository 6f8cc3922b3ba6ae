# Writes full_dump.DEF (CR LF line ends) in the current folder.
tables = []
vals = {0:(0,0,752,480,1,80,5,16,"1,2",0,0),1:(64,32,640,400,1,60,4,20,"3",0,1),2:(0,0,752,480,2,100,7,24,"",1,0),
        3:(100,80,400,300,1,70,3,12,"20,21",0,0),4:(0,0,752,480,0,0,6,32,"40",0,2),5:(16,16,720,448,1,90,5,16,"1",1,0),
        6:(0,0,376,240,1,50,2,8,"70,71,1",0,0),7:(200,100,352,280,2,85,8,28,"",0,1),8:(0,0,752,480,1,75,5,16,"2,2,2,2,2",1,1)}
sec = ["?ddmtbl"]
for t in [3,4,5,6,7,8,0,1,2]:
    x,y,w,h,led,br,sh,gcv,pre,mir,dec = vals[t]
    sec += [f"+++++ table {t} +++++",
            f"DDMwindow={x},{y},{w},{h} (x,y,width,height)",
            f"DDMled={led}\t(0:off 1:on 2:side)",
            f"DDMbrightness={br} (illumination %)",
            f"DDMshutt={sh} (shutter 0-15)",
            f"DDMgcv={gcv}  (gain 0-63)",
            f"DDMpreproc={pre} (preprocessing steps)",
            f"DDMmirror={mir} (0:normal 1:mirror)",
            f"DDMdecoder={dec} (0:all 1:DataMatrix 2:QR)"]
sec += ["********* END **********", ""]

status = """?
******** STATUS ********
System version : PRAX-4937 Ver 2.10.04
Decode version : DEC 1.05.2
Serial number : 4937-000123
MAC address : 00-11-22-33-44-55
Firmware date : 2011/04/12
Interface : USB-COM 115200bps
AGC=T\t(D:fixed E:auto T:table)
GCV=16 (exposure gain 0-63)
AGC_ENABLE:3 (1:auto 2:swing 3:table)
LIGHT=1 (0:off 1:on) LABELTX=0 (0:off 1:on)
ILLUM=1 (0:off 1:on 2:side)
ILLUMINT=80 (illumination %)
SHUTT=5 (shutter 0-15)
MIRROR=0 (0:normal 1:mirror)
keep decoding:1 (0:stop 1:continue)
contintvl=500 (continuous interval ms)
DECODELIM=3000 (decode time limit ms)
GOOUT=0 (good read output) NGOUT=0 (no read output)
RSCS=0 (Code39 start/stop read) C39SS=0 (Code39 start/stop send)
CODASS=0 (Codabar start/stop send) CODACS=1 (Codabar check)
PREFIX=1 (0:non 1:[STX])
SUFFIX=2 (0:non 1-4:[CR][LF])
E128GS=1 (0:non 1:[GS])
DMGS=1 (0:non 1:[HE])
QRGS=0 (0:non 1:[ GS])
TXWAIT=0 (send wait ms)
HEAD=0 (header 0:off 1:on)
TERM=1 (terminator 0:off 1:on)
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
Code39 1  1 64 0 0 0:[NUL],0:[NUL]
Code128 1 1 2047 0 0 0:[NUL],0:[NUL]
DataMatrix 1 1 3116 0 0 1:[STX],1:[ETX]
JAN/UPC 1 8 13 0 0 0:[NUL],0:[NUL]
Codabar 1F 4 64 0 0 0:[NUL],0:[NUL]
ITF 1 4 64 0 0 0:[NUL],0:[NUL]
PDF417 1 1 2710 0 0 0:[NUL],0:[NUL]
MaxiCode 3F 1 138 0 0 0:[NUL],0:[NUL]
QR-Code 1 1 7089 0 0 1:[ A],1:[ Z]
PostalCode 0 1 64 0 0 0:[NUL],0:[NUL]
EAN-128 1 1 2047 0 0 0:[NUL],1:[ US]
RSS Family 00 1 74 0 0 0:[NUL],0:[NUL]
Code93 1 1 64 0 0 0:[NUL],0:[NUL]
Composite 00 1 2435 0 0 0:[NUL],0:[NUL]
AztecCode 1 1 3832 0 0 1:[\\80],1:[ CR]

???
(multi symbol output)
LABELS=0 (0:off 1:on)
OUTFORM=0 (0:read order 1:sorted)
SEPA=2C (separator hex)
check[1]: Code39 01-02 AB
check[2]: QR-Code 00-10
check[3]: Code128 10-20 X Y
check[4]: non 00-00 
DTTX=0 (data length send)
SYMBOLTX=0 (symbol id send)
XYTX=0 (position send)
GS1AI=0 (GS1 AI format)
TBLTX=0 (table number send)
SENDCHAR=0 (send character)
GRVAREA=0 (guide area 0:off 1:on)
BR=0 (beep on read)

?4
VERIFY=1 (0:off 1:on)
VWAIT=500 (verify wait ms)
LFVERIFY=0 (0:off 1:on)
LFVWAIT=300 (verify wait ms)
buz=1 (0:off 1:low 2:mid 3:high)
vibrate=0 (0:off 1:on)
LENTX=0 (length send) BCCTX=0 (bcc send)
UPCANS=0 (UPC-A number system) UPCENS=0 (UPC-E number system)
UASUM=1 (UPC-A check send) UESUM=1 (UPC-E check send)
JE13SUM=1 (JAN13 check send) JE8SUM=1 (JAN8 check send)
MAXIMG=3 (max images)
WAITIMG=100 (image wait ms)
SWA1=0 (switch 1 area) SWS1=3 (switch 1 shutter) SWL1=1 (switch 1 light)

?pre
PREM=1 (0:off 1:match 2:mismatch)
PRESET LENGTH:5 (bytes)
DATA(HEX): 41 42 43 E9 03
DATA(ASCII): ABC..

?LF
LFMODE=1 (0:off 1:on)
LFINTVL=50 (interval ms)
LFDECLIM=1000 (decode limit ms)
LFMOVELIM=20 (move limit)
LFPOINTER=1 (0:off 1:on)
VSENS=3 (sensitivity 1-5)
LFLIGHT=1 (light while waiting)
LFSHUTT=4 (shutter while waiting)

?PROC
IMODE=1 IMGSEL=0,PX=0,PY=0,WX=752 (image window)
WY=480 (window height)
viHead=2:[STX][ETX]
viFoot=1:[ CR]
FNCBTN=0 (function button)

?IMG
CAPX=752 (capture width)
CAPY=480 (capture height)
SHUTT2=6 (second shutter)
DDMexgain=0 (extra gain)
IPFUNC0=1,2,0,0,0 IPSX=0,IPSY=0,IPWX=752,IPWY=480 (processing area)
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
PLCPORT=5000 (PLC port)
PLCSTN=1 (station)
PLCDEV=D (device)
PLCADR=100 (address)
TAGDFORM=1 (0:non 1:[ HE])
TAGVFORM=1 (separator 1:[;])
PLCTIMEOUT=3000 (ms)
"""
text = "\n".join(sec) + status
open("full_dump.DEF","wb").write(text.replace("\n","\r\n").encode())
print(len(text))
