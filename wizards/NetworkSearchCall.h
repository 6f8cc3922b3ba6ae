// How the link windows open the network search: the search window is loaded
// with szNetID set to the given TCP address and shown modally with the caller
// as owner; it hands the chosen address and port back through the caller's
// setNetworkTarget.
#pragma once
#include <QString>

class QWidget;

void showNetworkSearch(QWidget* owner, const QString& szNetID);
