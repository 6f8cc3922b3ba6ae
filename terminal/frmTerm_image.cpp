// Image transfers from the scanner.
#include "terminal/frmTerm.h"

void frmTerm::onTransferData(Channel channel, const QByteArray& bytes)
{
    (void)channel;
    (void)bytes;
}
