#include "TopoTexto.h"

const QLocale& localBr()
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br;
}

QString numeroBr(double valor, int casas)
{
    QString texto = localBr().toString(valor, 'f', casas);
    // The sign goes when every digit shown is a zero: the text itself says the value rounded to
    // zero, whatever the rounding rule was.
    if (texto.startsWith(localBr().negativeSign())) {
        bool soZeros = true;
        for (const QChar c : texto)
            if (c.isDigit() && c != QLatin1Char('0'))
                soZeros = false;
        if (soZeros)
            texto.remove(0, localBr().negativeSign().size());
    }
    return texto;
}
