// The names of the types owners offer, asked of the server once each.
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Pasteboard.h"
#include "runtime/Log.h"

#include <QSet>

namespace corvane {

namespace {

// Atom names are remembered up to this many; past it the memory starts afresh, so owners that
// offer ever new names cannot grow it without end.
constexpr qsizetype atomNameCacheLimit = 8192;

} // namespace

xcb_atom_t X11Pasteboard::intern(const QString& name) {
    if (const auto it = m_atoms.constFind(name); it != m_atoms.constEnd())
        return *it;
    const QByteArray bytes = name.toLatin1();
    xcb_connection_t* c = m_x->raw();
    X11Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(bytes.size()), bytes.constData()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    m_atoms.insert(name, atom);
    m_atomNames.insert(atom, name);
    return atom;
}

std::optional<QStringList> X11Pasteboard::atomNames(QHash<xcb_atom_t, QString>& named,
                                                    const std::vector<uint32_t>& offered) {
    // No owner has a reason to offer thousands of types, and each name not yet known costs the
    // server a reply. An offer of more is not looked at in part: a type left out might be the
    // marker that keeps it from the history.
    std::vector<uint32_t> atoms;
    QSet<uint32_t> seen;
    for (uint32_t atom : offered) {
        if (atom == XCB_ATOM_NONE || seen.contains(atom))
            continue;
        if (int(atoms.size()) == typeLimit) {
            qCDebug(lcApp,
                    "The clipboard's owner offered more than %d types for one copy; nothing is recorded",
                    typeLimit);
            return std::nullopt;
        }
        seen.insert(atom);
        atoms.push_back(atom);
    }
    if (m_atomNames.size() > atomNameCacheLimit) {
        m_atomNames.clear();
        m_atoms.clear();
    }
    // Atoms never change their names: each is asked once, all unknown ones in one round trip.
    xcb_connection_t* c = m_x->raw();
    std::vector<std::pair<uint32_t, xcb_get_atom_name_cookie_t>> asked;
    for (uint32_t atom : atoms)
        if (!m_atomNames.contains(atom))
            asked.emplace_back(atom, xcb_get_atom_name(c, atom));
    for (const auto& [atom, cookie] : asked) {
        X11Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, cookie, nullptr));
        const QString name = reply ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                         xcb_get_atom_name_name_length(reply.get()))
                                   : QString();
        m_atomNames.insert(atom, name);
        if (!name.isEmpty())
            m_atoms.insert(name, atom);
    }
    QStringList names;
    for (uint32_t atom : atoms) {
        const QString name = m_atomNames.value(atom);
        if (!name.isEmpty()) {
            names.append(name);
            named.insert(atom, name);
        }
    }
    return names;
}

} // namespace corvane
