/*
 * Runs /usr/bin/python3 on an inline openpyxl script that prints each sheet's title and rows as
 * JSON, with each cell as a [type name, value] pair. The JSON is then rebuilt into AbaLida values.
 */
#include "LeitorXlsx.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace teste {

namespace {

const char* const kScript = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows(values_only=True):
        rows.append([["", None] if v is None else [type(v).__name__, v] for v in row])
    out.append({"nome": ws.title, "linhas": rows})
sys.stdout.write(json.dumps(out))
)";

} // namespace

bool lerXlsx(const QString& caminho, std::vector<AbaLida>& abas, QString& erro)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python)) {
        erro = QStringLiteral("/usr/bin/python3 is missing: run scripts/setup");
        return false;
    }
    QProcess p;
    // With -c, the path becomes sys.argv[1] for the script.
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kScript), caminho});
    // Gives up after 60 seconds; a crash, a timeout or a nonzero exit reports the interpreter's
    // standard error.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        erro = QStringLiteral("openpyxl failed: ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &e);
    if (e.error != QJsonParseError::NoError || !doc.isArray()) {
        erro = QStringLiteral("bad JSON from python3: ") + e.errorString();
        return false;
    }
    // abas is cleared only once the JSON is good, so on any failure it keeps its previous
    // contents.
    abas.clear();
    for (const QJsonValue& a : doc.array()) {
        AbaLida aba;
        aba.nome = a[QStringLiteral("nome")].toString();
        for (const QJsonValue& l : a[QStringLiteral("linhas")].toArray()) {
            std::vector<CelulaLida> linha;
            for (const QJsonValue& c : l.toArray())
                linha.push_back({c[0].toString(), c[1].toVariant()});
            aba.linhas.push_back(linha);
        }
        abas.push_back(aba);
    }
    return true;
}

} // namespace teste
