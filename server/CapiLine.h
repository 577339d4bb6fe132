#pragma once

// Logs the CAPI's manufacturer, versions and the ISDN card's serial number ("Über Capi").
void CapiShowInfo();
