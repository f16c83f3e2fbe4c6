#pragma once

// What the tool-dialog tests share: the event loop run once, and the dialog's widgets found by
// their object names, a missing one failing the test.

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QString>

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
