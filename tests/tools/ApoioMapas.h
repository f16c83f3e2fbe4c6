#pragma once

// Drawings, steps and readings that the tests of the slope-map and hypsometric-map tools share.

#include "ApoioDialogos.h"
#include "GradeAscii.h"
#include "LeitorXlsx.h"
#include "RecordingHost.h"
#include "Terrenos.h"
#include "TopoFerramentas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace teste {

inline const QString kTerreno = QStringLiteral("TERRENO");

// What the frame's tests need to know of one map tool.
struct FerramentaDeMapa {
    const char* nome; // in test names
    void (*abrir)(BrivantoHost*);
    QString titulo;
    QString dialogo;
    const char* camadas;
    const char* recorte;
    const char* tabela;
    const char* resumo;
    const char* desenhar;
    const char* quadro;
    const char* excel;
    QString camadaMapa;
    QString corCamada; // as the log writes it
    QString statusMapa;
    QString palavra; // of the status after a save
    QString tituloSalvar;
    QString nomeSugerido;
    QStringList excluidas; // clip layers each tool leaves out
};

inline void PrintTo(const FerramentaDeMapa& f, std::ostream* os)
{
    *os << f.nome;
}

inline const FerramentaDeMapa& declividade()
{
    static const FerramentaDeMapa f{"Declividade", topoDeclividade,
        QStringLiteral("Mapa de Declividade"), QStringLiteral("topoDeclDialog"), "declCamadas",
        "declRecorte", "declTabela", "declResumo", "declDesenharMapa", "declQuadro", "declExcel",
        QStringLiteral("DECLIVIDADE - MAPA"), QStringLiteral("#fffee08b"),
        QStringLiteral("Declividade — mapa com legenda na camada DECLIVIDADE - MAPA."),
        QStringLiteral("Declividade"), QStringLiteral("Salvar declividade"),
        QStringLiteral("Declividade.xlsx"),
        {QStringLiteral("DECLIVIDADE - MAPA"),
            QStringLiteral("APP DECLIVIDADE ACIMA DE 45 GRAUS")}};
    return f;
}

inline const FerramentaDeMapa& hipsometria()
{
    static const FerramentaDeMapa f{"Hipsometria", topoHipsometria,
        QStringLiteral("Mapa Hipsométrico"), QStringLiteral("topoHipsoDialog"), "hipsoCamadas",
        "hipsoRecorte", "hipsoTabela", "hipsoResumo", "hipsoDesenhar", "hipsoQuadro", "hipsoExcel",
        QStringLiteral("HIPSOMETRIA - MAPA"), QStringLiteral("#ff00c83c"),
        QStringLiteral("Hipsometria — mapa com legenda na camada HIPSOMETRIA - MAPA."),
        QStringLiteral("Hipsometria"), QStringLiteral("Salvar hipsometria"),
        QStringLiteral("Hipsometria.xlsx"),
        {QStringLiteral("HIPSOMETRIA - MAPA"), QStringLiteral("DECLIVIDADE - MAPA"),
            QStringLiteral("APP DECLIVIDADE ACIMA DE 45 GRAUS")}};
    return f;
}

// Points every `passo` metres over [0, lado]² with elevation z on TERRENO.
inline host::RecordingDrawing& terrenoQuadrado(
    host::RecordingHost& host, double lado, double passo, const Superficie& z)
{
    const int n = static_cast<int>(std::lround(lado / passo)) + 1;
    return host.openDrawing().addPointGrid(kTerreno, 0, 0, passo, n, n, z);
}

// An ASCII grid of tests/data as a drawing: its points on TERRENO, in the file's order.
inline host::RecordingDrawing& desenhoDaGrade(host::RecordingHost& host, const QString& arquivo)
{
    const Grade g = lerGrade(arquivoDeDados(arquivo));
    EXPECT_FALSE(g.pontos.empty()) << arquivo.toStdString();
    std::vector<BrivantoPonto> pontos;
    pontos.reserve(g.pontos.size());
    for (const Terreno::Ponto3& p : g.pontos)
        pontos.push_back({QString(), p.x, p.y, p.z, kTerreno});
    return host.openDrawing().addPointList(std::move(pontos));
}

inline QDialog* abrirMapa(host::RecordingHost& host, const FerramentaDeMapa& f)
{
    f.abrir(&host);
    return host.lastDialog();
}

// The dialog table as text, one list of cells a row.
inline std::vector<QStringList> linhasDaTabela(QDialog* d, const char* nome)
{
    std::vector<QStringList> linhas;
    QTableWidget* t = widget<QTableWidget>(d, nome);
    for (int l = 0; t && l < t->rowCount(); ++l) {
        QStringList celulas;
        for (int c = 0; c < t->columnCount(); ++c)
            celulas << (t->item(l, c) ? t->item(l, c)->text() : QString());
        linhas.push_back(celulas);
    }
    return linhas;
}

inline QStringList textosDoCombo(QDialog* d, const char* nome)
{
    QStringList textos;
    QComboBox* c = widget<QComboBox>(d, nome);
    for (int i = 0; c && i < c->count(); ++i)
        textos << c->itemText(i);
    return textos;
}

inline QString recorteAtual(QDialog* d, const char* nome)
{
    QComboBox* c = widget<QComboBox>(d, nome);
    return c ? c->currentText() : QString();
}

inline QListWidgetItem* itemDaCamada(QDialog* d, const char* lista, const QString& camada)
{
    QListWidget* l = widget<QListWidget>(d, lista);
    for (int i = 0; l && i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).toString() == camada)
            return l->item(i);
    ADD_FAILURE() << "no layer " << camada.toStdString();
    return nullptr;
}

inline QPushButton* botaoFechar(QDialog* d)
{
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == u"Fechar")
            return b;
    ADD_FAILURE() << "no Fechar";
    return nullptr;
}

// The label of a field's form row; empty for a row without one.
inline QString rotuloDe(QDialog* d, const char* campo)
{
    for (QFormLayout* form : d->findChildren<QFormLayout*>())
        if (auto* rotulo = qobject_cast<QLabel*>(form->labelForField(widget<QWidget>(d, campo))))
            return rotulo->text();
    return QString();
}

// The three ways a user closes a tool dialog.
struct ModoDeFechar {
    const char* nome;
    std::function<void(QDialog*)> fechar;
};

inline std::vector<ModoDeFechar> modosDeFechar()
{
    return {{"Fechar", [](QDialog* d) { botaoFechar(d)->click(); }},
        {"Esc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"janela", [](QDialog* d) { d->close(); }}};
}

// A value stored under a key, and what the widget then shows: a field's value, a combo's index,
// a check box's state as 0 or 1.
struct Guardado {
    const char* chave;
    QVariant valor;
    const char* campo;
    double lido;
};

inline void PrintTo(const Guardado& g, std::ostream* os)
{
    *os << g.chave << "=" << g.valor.toString().toStdString();
}

inline std::string nomeDoGuardado(const ::testing::TestParamInfo<Guardado>& info)
{
    return std::to_string(info.index) + "_"
        + QString::fromLatin1(info.param.chave).mid(5).toStdString();
}

inline double valorMostrado(QDialog* d, const char* campo)
{
    QWidget* w = d->findChild<QWidget*>(QString::fromLatin1(campo));
    if (auto* numero = qobject_cast<QDoubleSpinBox*>(w))
        return numero->value();
    if (auto* lista = qobject_cast<QComboBox*>(w))
        return lista->currentIndex();
    if (auto* caixa = qobject_cast<QCheckBox*>(w))
        return caixa->isChecked() ? 1 : 0;
    ADD_FAILURE() << "no widget " << campo;
    return std::numeric_limits<double>::quiet_NaN();
}

// Saves the workbook through the dialog's button under the file name and reads it back with
// openpyxl; no sheet when either fails.
inline std::vector<AbaLida> planilhaSalva(
    host::RecordingHost& host, QDialog* d, const char* botao, const QString& arquivo)
{
    const QString caminho = QDir(pastaTemporaria()).filePath(arquivo);
    host.answerSaveWith(caminho);
    clicar(d, botao);
    EXPECT_EQ(host.savedSpreadsheets().value(host.savedSpreadsheets().size() - 1), caminho);
    std::vector<AbaLida> abas;
    QString erro;
    EXPECT_TRUE(lerXlsx(caminho, abas, erro)) << erro.toStdString();
    return abas;
}

inline QStringList textosDaLinha(const std::vector<CelulaLida>& linha)
{
    QStringList textos;
    for (const CelulaLida& c : linha)
        textos << c.valor.toString();
    return textos;
}

// Calls of the host and the drawing that put something into the drawing or ask for a file.
inline int saidas(const host::RecordingHost& host)
{
    int n = 0;
    for (const char* op : {"addImage", "addPolylines", "insertTable", "askSaveFileName",
             "clearLayer", "ensureLayer", "pickPoint", "pickPolyline", "pickClosedPolyline"})
        n += host.log().count(QString::fromLatin1(op));
    return n;
}

// Area of a set of outlines: outer rings clockwise, holes counter-clockwise, as the patch tracer
// gives them; the shoelace sum from each ring's first vertex, so that survey coordinates keep
// their digits.
inline double areaDosContornos(const std::vector<BrivantoLinha>& linhas)
{
    double dobro = 0.0;
    for (const BrivantoLinha& l : linhas) {
        const QPointF o = l.vertices.front();
        for (size_t i = 0; i + 1 < l.vertices.size(); ++i) {
            const QPointF a = l.vertices[i] - o;
            const QPointF b = l.vertices[i + 1] - o;
            dobro += a.x() * b.y() - b.x() * a.y();
        }
    }
    return -dobro / 2.0;
}

// Whether the point lies inside the outlines by the odd-even rule (holes are rings too).
inline bool dentroDosContornos(const std::vector<BrivantoLinha>& linhas, const QPointF& p)
{
    bool dentro = false;
    for (const BrivantoLinha& l : linhas)
        for (size_t i = 0, j = l.vertices.size() - 1; i < l.vertices.size(); j = i++) {
            const QPointF& a = l.vertices[i];
            const QPointF& b = l.vertices[j];
            if ((a.y() > p.y()) != (b.y() > p.y())
                && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
                dentro = !dentro;
        }
    return dentro;
}

} // namespace teste
