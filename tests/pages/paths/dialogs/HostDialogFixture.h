/*
 * Gives the dialog tests a fixture that opens the host dialog on a sub-page kind and clicks its
 * Store button, together with helpers that carry IPv4 addresses between dotted text, the four
 * edits of an address entry and the four bytes of the image. A test loads a configuration into the
 * form, calls Open, fills the entries and calls Store. Open and Store both clear the recorded
 * messages, so what is read afterwards belongs to the last step.
 */
#pragma once

#include "pages/paths/Frameipadr.h"
#include "pages/paths/Framewegipintvpn.h"
#include "pages/paths/PathPages.h"
#include "shell/Form_neutral.h"
#include "tests/support/PageHarness.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QPushButton>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using Octets = std::array<QString, 4>;

// Parts that are missing come back empty: "10.1" gives "10", "1", "", "", and "..." gives four
// empty parts, which is how a test empties an entry.
inline Octets OctetsOf(const QString& dotted) {
    const QStringList parts = dotted.split('.');
    return {parts.value(0), parts.value(1), parts.value(2), parts.value(3)};
}

inline std::vector<int> Bytes(const std::uint8_t (&address)[4]) {
    return {address[0], address[1], address[2], address[3]};
}

// An empty or non-numeric part counts as 0.
inline std::vector<int> Bytes(const Octets& octets) {
    return {octets[0].toInt(), octets[1].toInt(), octets[2].toInt(), octets[3].toInt()};
}

// The cast keeps the low eight bits, so 300 would become 44; pass parts from 0 to 255.
inline void PutAddress(std::uint8_t (&address)[4], const QString& dotted) {
    const Octets octets = OctetsOf(dotted);
    for (int i = 0; i < 4; ++i) {
        address[i] = static_cast<std::uint8_t>(octets[i].toInt());
    }
}

// Sets the text directly without key events, so a test can also enter a part that is out of range,
// such as 300.
inline void EnterAddress(TFrameIP_Adr* widget, const Octets& octets) {
    for (int i = 0; i < 4; ++i) {
        widget->EditAdr[i]->setText(octets[i]);
    }
}

// The octets an address entry shows, joined by dots.
inline QString ShownAddress(const TFrameIP_Adr* widget) {
    QStringList octets;
    for (const Edit* edit : widget->EditAdr) {
        octets << edit->text();
    }
    return octets.join('.');
}

// A static tunnel that passes every check of the VPN frame.
inline void FillStaticTunnel(TFrameWegIPInt_Vpn* vpn) {
    vpn->CBoxVPNFKT->SetItemIndex(1);
    EnterAddress(vpn->FrameServer, OctetsOf("80.1.2.3"));
    vpn->FrameServer->EditPort->setText("4500");
    vpn->EditServerName->setText("vpn.example");
    vpn->EditIdent->setText("geraet1");
    vpn->EditAuthKey->setText("auth");
    vpn->EditVPNKey->setText("schluessel");
    // Entries 0 and 1 are address and mask of network 1. Entries 2 and 3, network 2, keep what the
    // dialog loaded.
    EnterAddress(vpn->FrameVPNSubAdr[0], OctetsOf("10.1.0.0"));
    EnterAddress(vpn->FrameVPNSubAdr[1], OctetsOf("255.255.0.0"));
}

// The host dialog opened on a sub-page kind, as the path pages open it, with the sub-pages registered.
class HostDialogTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        RegisterPathPages();
    }

    std::unique_ptr<TFormNeutral> Open(const QString& kind) {
        auto dialog = std::make_unique<TFormNeutral>(form.get(), kind);
        dialog->show();
        dialogs.Clear();
        return dialog;
    }
    // Clicks Store; true when the dialog closed.
    bool Store(TFormNeutral& dialog) {
        dialogs.Clear();
        gui::Click(dialog.ButtonStore);
        // A refused store leaves the dialog open, so visibility is the result.
        return !dialog.isVisible();
    }
    static TFrameIP_Adr* Address(const QObject* root, const QString& name) {
        return gui::Find<TFrameIP_Adr>(root, name);
    }
    static void Enter(TFrameIP_Adr* widget, const Octets& octets) { EnterAddress(widget, octets); }
    static void Enter(TFrameIP_Adr* widget, const QString& dotted) { EnterAddress(widget, OctetsOf(dotted)); }
    static QString Shown(const TFrameIP_Adr* widget) { return ShownAddress(widget); }
    static QString Allg(const std::string& key) { return Text("Allg", key); }
};
