/*
 * Shows the profile window's content to a browser through a page server that runs while p_web is
 * checked. pageShown stores the latest computation in the window's Page, and pageChanged reports a
 * new status line or alert look; both end in publish, which hands the server a freshly made view.
 * start opens the server at the address of the WebView key and publishes at once, while
 * p_web_Click and pageStop drop it again.
 */
#include "ui/formprofil_page.h"

#include "app/globals.h"
#include "base/controls.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "base/tools.h"
#include "link/link.h"
#include "page/page.h"
#include "settings/api.h"
#include "settings/keys.h"
#include "ui/formprofil_handlers.h"
#include "ui/formprofil_state.h"

namespace FormProfil {
namespace {

using globals::ProfilForm;

const simlink::Endpoint DefaultWebView{"127.0.0.1", 8970};

Page& pg() {
    return state().page;
}

void publish() {
    Page& p = pg();
    if (!p.server)
        return;
    auto view = std::make_shared<page::View>();
    view->shown = p.shown;
    view->status = ProfilForm->text(u"p_simstatus");
    view->warning = ProfilForm->isAlert(u"p_jetzt");
    view->lan = p.lan;
    // The number goes up with each view and is kept in Page, not in the server, so a server opened
    // later goes on counting where the last one stopped.
    view->seq = ++p.seq;
    p.server->publish(std::move(view));
}

// Why the page could not be served, for the line under the check box.
Text refusal(PageServerError e, const simlink::Endpoint& at) {
    const Text where = simlink::endpointText(at);
    switch (e) {
    case PageServerError::InUse:
        return u"Port " + numbers::intText(at.port) +
               u" ist belegt; WebView= in glidwerk.ini wählt einen anderen";
    case PageServerError::NoSuchAddress:
        return u"Diesen Rechner gibt es unter " + where + u" nicht (WebView= in glidwerk.ini)";
    default:
        return u"Die Seite lässt sich auf " + where + u" nicht öffnen";
    }
}

void start() {
    const Text key = api::API_GetProfileString(globals::IniFile, keys::Common, keys::WebView);
    // An empty or blank key keeps the default; a key with text that endpointOf cannot read leaves
    // "at" empty and ends in the refusal below.
    std::optional<simlink::Endpoint> at = DefaultWebView;
    if (!text::trimmed(key).empty())
        at = simlink::endpointOf(key);
    Text refused;
    if (!at) {
        refused = u"WebView=" + key + u" in glidwerk.ini: Adresse:Port wie 127.0.0.1:8970";
    } else {
        PageServerError error = PageServerError::None;
        pg().server = platform::System->openPageServer(at->host, at->port, page::files(), error);
        if (!pg().server)
            refused = refusal(error, *at);
    }
    if (!refused.empty()) {
        ProfilForm->setText(u"p_webadresse", refused);
        ProfilForm->setChecked(u"p_web", false); // raises the click again: nothing to stop
        return;
    }
    // Set before publish, which copies it into the first view.
    pg().lan = !simlink::isLoopback(at->host);
    ProfilForm->setText(u"p_webadresse", text::fromUtf8(pg().server->address()));
    publish(); // the page starts with what the window shows
}

} // namespace

void p_web_Click() {
    tools::trap(u"p_web_Click", [] {
        if (!ProfilForm)
            return;
        if (!ProfilForm->isChecked(u"p_web")) {
            // Without a server the address line stays as it is: it may hold the refusal start has
            // just written before unchecking the box.
            if (pg().server) {
                pg().server.reset();
                ProfilForm->setText(u"p_webadresse", Text());
            }
            return;
        }
        if (!pg().server)
            start();
    });
}

void pageShown(std::vector<Text>&& lines, std::vector<Text>&& now, const Text& message,
               Plot&& plot) {
    // Kept while the page is off too (moved, not copied), so that checking
    // the box shows the window's last result without computing it again.
    Page& p = pg();
    auto shown = std::make_shared<page::Shown>();
    shown->lines = std::move(lines);
    shown->now = std::move(now);
    shown->message = message;
    shown->plot = std::move(plot);
    p.shown = std::move(shown);
    publish();
}

void pageChanged() {
    if (ProfilForm && pg().server)
        publish();
}

void pageStop() {
    if (!ProfilForm || !globals::ProfilState)
        return;
    // Dropped before the box is unchecked, so the click this raises finds nothing to stop; the
    // text is then emptied here, which also removes an old refusal.
    pg().server.reset();
    ProfilForm->setChecked(u"p_web", false);
    ProfilForm->setText(u"p_webadresse", Text());
}

} // namespace FormProfil
