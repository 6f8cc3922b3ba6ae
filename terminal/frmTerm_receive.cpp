// Receive paths: what happens to bytes a channel received.
#include "terminal/frmTerm.h"

void frmTerm::onChannelData(Channel channel, const QByteArray& bytes)
{
    (void)channel;
    (void)bytes;
}
