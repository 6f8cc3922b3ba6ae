// The framing the user set for commands, as the image transfers hand it on.
#pragma once

#include "app/basStartup.h"
#include "link/TransferWorker.h"

inline transfer::Framing txFraming()
{
    return transfer::Framing{basStartup::gTxHeader, basStartup::gTxTerminator};
}
