#pragma once

// Finding a dialog's widgets by object name, clicking its buttons and letting the event loop run.
// Only Qt and GoogleTest here: the host built from the published headers uses it too.

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace teste {

// Lets the event loop run once: zero-delay timers fire and closed dialogs are deleted.
inline void rodarEventos()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename T> T* widget(QDialog* d, const char* nome)
{
    T* w = d ? d->findChild<T*>(QString::fromLatin1(nome)) : nullptr;
    if (!w)
        ADD_FAILURE() << "no widget " << nome;
    return w;
}

inline QString texto(QDialog* d, const char* nome)
{
    QLabel* l = widget<QLabel>(d, nome);
    return l ? l->text() : QString();
}

inline void clicar(QDialog* d, const char* nome)
{
    if (QPushButton* b = widget<QPushButton>(d, nome))
        b->click();
}

} // namespace teste
