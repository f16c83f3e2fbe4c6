// The five tools on a drawing of 10^6 points, through the recording host offscreen, step by step
// the way a surveyor works them: opening, ticking a layer, typing in a name field, picking,
// recomputing, drawing and saving. Each step is one benchmark row, run once, in order; the event
// loop runs inside the step, so the dialog's repaint counts.
//
// The drawing: the real ground of tests/data/pre_runout_dem.asc (10 m cells) resampled onto a
// 1000 x 1000 grid of points (0.78 m by 1.21 m) on the layer TERRENO, two control points on
// MARCOS and a closed 200 m square on LOTES, in the middle. Each tool gets the drawing afresh.
//
// Counters of every step:
//   pico_MiB  the process's peak resident memory during the step, less its resident memory
//             once the drawing was loaded (before the tool opened). Target: at most 1024.
//   passo_MiB the same peak less the resident memory when the step began: what the step itself
//             took, the drawing's growth by earlier outputs left out.
// and, where the step runs one of these, the part measured alone on the same input in the same
// process, after the step (not inside its time):
//   mdt_s      the terrain build of the drawing's points (Terreno::gerarMdt);
//   calculo_s  the tool's computation alone on a model just built, whose first queries build its
//              index as the tool's first computation on a new model does;
//   quente_s   the same computation once more on that model;
//   piso_s     the cotaEm floor: one Terreno::cotaEm per cell of the computation's grid;
//   gravador_s the workbook writer alone.
// Target: a step takes at most 1 s, except a full computation that is the tool's job, which
// takes at most 3 x (piso_s + gravador_s); what the step spends besides its parts is the dialog's.
// A save also gives the size of its file (MiB_do_arquivo) and passo/arquivo, the step's own peak
// over that size: at most 1.5.

#include "Declividade.h"
#include "Hipsometria.h"
#include "Locacao.h"
#include "RecordingHost.h"
#include "Terraplenagem.h"
#include "Terreno.h"
#include "TopoFerramentas.h"
#include "TopoSettings.h"
#include "VolumeRapido.h"

#include "AsciiGrid.h"
#include "MemoriaDoProcesso.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

using namespace bancada;
using Relogio = std::chrono::steady_clock;

double segundosEntre(Relogio::time_point a, Relogio::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

constexpr double kMiB = 1024.0 * 1024.0;

// ---------------------------------------------------------------------------------------------
// The drawing.

constexpr int kLado = 1000;

const QString kTerreno = QStringLiteral("TERRENO");
const QString kMarcos = QStringLiteral("MARCOS");
const QString kLotes = QStringLiteral("LOTES");

struct Desenho {
    std::vector<BrivantoPonto> pontos;
    std::vector<QPointF> lote; // closed, first vertex repeated
    QPointF estacao;           // EST-1
    QPointF re;                // RE-1
};

// The grid of the file's cells, north row first; its last column holds no data.
const Desenho& desenho()
{
    static const Desenho d = [] {
        Desenho r;
        QString erro;
        const std::vector<BrivantoPonto> celulas = host::pointsFromAsciiGrid(
            QStringLiteral(TOPO_SOURCE_DIR "/tests/data/pre_runout_dem.asc"), kTerreno, &erro);
        if (celulas.empty())
            qFatal("%s", qPrintable(erro));
        double x0 = INFINITY, y1 = -INFINITY;
        for (const BrivantoPonto& p : celulas) {
            x0 = std::min(x0, p.e);
            y1 = std::max(y1, p.n);
        }
        constexpr double kCelula = 10.0;
        constexpr int kColunas = 79, kLinhas = 122;
        std::vector<double> z(size_t(kColunas) * kLinhas, NAN);
        for (const BrivantoPonto& p : celulas) {
            const int c = int(std::lround((p.e - x0) / kCelula));
            const int l = int(std::lround((y1 - p.n) / kCelula));
            if (c >= 0 && c < kColunas && l >= 0 && l < kLinhas)
                z[size_t(l) * kColunas + size_t(c)] = p.cota;
        }
        const auto cota = [&](double x, double y) {
            const double u = std::clamp((x - x0) / kCelula, 0.0, kColunas - 1.000001);
            const double v = std::clamp((y1 - y) / kCelula, 0.0, kLinhas - 1.000001);
            const int c = int(u), l = int(v);
            const double fu = u - c, fv = v - l;
            const auto at = [&](int cc, int ll) { return z[size_t(ll) * kColunas + size_t(cc)]; };
            return (1 - fv) * ((1 - fu) * at(c, l) + fu * at(c + 1, l))
                + fv * ((1 - fu) * at(c, l + 1) + fu * at(c + 1, l + 1));
        };
        const double dx = (kColunas - 1) * kCelula / (kLado - 1);
        const double dy = (kLinhas - 1) * kCelula / (kLado - 1);
        r.pontos.reserve(size_t(kLado) * kLado + 2);
        for (int i = 0; i < kLado * kLado; ++i) {
            const double x = x0 + (i % kLado) * dx;
            const double y = y1 - (i / kLado) * dy;
            r.pontos.push_back({QString::number(i + 1), x, y, cota(x, y), kTerreno});
        }
        const QPointF meio(x0 + 0.5 * (kColunas - 1) * kCelula, y1 - 0.5 * (kLinhas - 1) * kCelula);
        r.estacao = meio + QPointF(3.3, -2.1);
        r.re = meio + QPointF(-40.0, 300.0);
        r.pontos.push_back({QStringLiteral("EST-1"), r.estacao.x(), r.estacao.y(),
            cota(r.estacao.x(), r.estacao.y()), kMarcos});
        r.pontos.push_back(
            {QStringLiteral("RE-1"), r.re.x(), r.re.y(), cota(r.re.x(), r.re.y()), kMarcos});
        for (const QPointF& v : {QPointF(-100, -100), QPointF(100, -100), QPointF(100, 100),
                 QPointF(-100, 100), QPointF(-100, -100)})
            r.lote.push_back(meio + v);
        return r;
    }();
    return d;
}

std::vector<Terreno::Ponto3> pontosComCota()
{
    std::vector<Terreno::Ponto3> p;
    p.reserve(desenho().pontos.size());
    for (const BrivantoPonto& q : desenho().pontos)
        p.push_back({q.e, q.n, q.cota});
    return p;
}

// The terrain model of every point, built afresh for a part measured alone, as each tool builds
// its own; the time of the build in `*segundos`.
Terreno::Mdt modeloNovo(double* segundos)
{
    const std::vector<Terreno::Ponto3> p = pontosComCota();
    const auto t0 = Relogio::now();
    Terreno::Mdt mdt = Terreno::gerarMdt(p, Terreno::OpcoesMdt());
    *segundos = segundosEntre(t0, Relogio::now());
    return mdt;
}

// One cotaEm per cell centre of a grid of nx x ny cells of side celula from (x0, y0), on a model
// whose index is built.
template <class R> double piso(const Terreno::Mdt& mdt, const R& r)
{
    double soma = 0;
    const auto t0 = Relogio::now();
    for (int j = 0; j < r.ny; ++j)
        for (int i = 0; i < r.nx; ++i) {
            double z = 0;
            if (Terreno::cotaEm(
                    mdt, QPointF(r.x0 + (i + 0.5) * r.celula, r.y0 + (j + 0.5) * r.celula), &z))
                soma += z;
        }
    benchmark::DoNotOptimize(soma);
    return segundosEntre(t0, Relogio::now());
}

template <class F> double cronometrar(F&& f)
{
    const auto t0 = Relogio::now();
    f();
    return segundosEntre(t0, Relogio::now());
}

const QTemporaryDir& pasta()
{
    static QTemporaryDir p;
    return p;
}

QString arquivo(const QString& nome)
{
    return QDir(pasta().path()).filePath(nome);
}

// ---------------------------------------------------------------------------------------------
// One tool's session: a fresh host and drawing, the dialog, and the steps in order.

using Partes = std::map<std::string, double>;

struct Sessao {
    std::unique_ptr<host::RecordingHost> host;
    double base = 0; // resident memory with the drawing loaded
    QPointer<QDialog> dialogo;

    host::RecordingDrawing& drawing() { return *host->drawing(); }

    template <class T> T* w(const char* nome) const
    {
        T* x = dialogo ? dialogo->findChild<T*>(QLatin1String(nome)) : nullptr;
        if (!x)
            qFatal("no widget %s", nome);
        return x;
    }
    void clicar(const char* nome) const { w<QPushButton>(nome)->click(); }
    // Checks or unchecks the list entry of the layer.
    void marcar(const char* lista, const QString& camada, bool marcada) const
    {
        QListWidget* l = w<QListWidget>(lista);
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->data(Qt::UserRole).toString() == camada)
                l->item(i)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    }
    int linhasDaTabela(const char* nome) const
    {
        return w<QAbstractItemView>(nome)->model()->rowCount();
    }
};

std::unique_ptr<Sessao>& sessao()
{
    static std::unique_ptr<Sessao> s;
    return s;
}

Sessao& novaSessao()
{
    sessao().reset();
    malloc_trim(0);
    topoSettings().clear();
    auto s = std::make_unique<Sessao>();
    s->host = std::make_unique<host::RecordingHost>();
    host::RecordingDrawing& d = s->host->openDrawing();
    d.addLayer(kTerreno).addLayer(kMarcos);
    d.addPointList(desenho().pontos);
    d.addClosedPolyline(kLotes, desenho().lote);
    malloc_trim(0);
    s->base = residente();
    sessao() = std::move(s);
    return *sessao();
}

struct Passo {
    std::string nome;
    std::function<void(Sessao&)> rodar;
    // What is measured after the step's clock stopped: its parts alone, counts of what it made.
    std::function<Partes(Sessao&)> medir = [](Sessao&) { return Partes(); };
};

void registrar(const std::string& ferramenta, std::vector<Passo> passos)
{
    auto lista = std::make_shared<std::vector<Passo>>(std::move(passos));
    auto feitos = std::make_shared<size_t>(0);
    for (size_t k = 0; k < lista->size(); ++k) {
        const std::string nome = ferramenta + "/" + std::to_string(k + 1) + "_" + (*lista)[k].nome;
        benchmark::RegisterBenchmark(nome.c_str(),
            [lista, feitos, k](benchmark::State& state) {
                // A step run alone (a filter) runs the steps before it first, untimed.
                if (k == 0 || *feitos != k) {
                    novaSessao();
                    for (size_t i = 0; i < k; ++i)
                        (*lista)[i].rodar(*sessao());
                }
                Sessao& s = *sessao();
                for (auto _ : state) {
                    QCoreApplication::processEvents();
                    zerarPico();
                    const double antes = residente();
                    const auto t0 = Relogio::now();
                    (*lista)[k].rodar(s);
                    QCoreApplication::processEvents();
                    state.SetIterationTime(segundosEntre(t0, Relogio::now()));
                    state.counters["pico_MiB"] = (picoResidente() - s.base) / kMiB;
                    state.counters["passo_MiB"] = (picoResidente() - antes) / kMiB;
                }
                for (const auto& [parte, valor] : (*lista)[k].medir(s))
                    state.counters[parte] = valor;
                if (state.counters.count("MiB_do_arquivo"))
                    state.counters["passo/arquivo"] = state.counters["passo_MiB"].value
                        / state.counters["MiB_do_arquivo"].value;
                // What the parts took is given back before the next step measures its peak.
                malloc_trim(0);
                *feitos = k + 1;
            })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

// ---------------------------------------------------------------------------------------------
// The stake-out tool.

// Locacao::calcular alone over every point of the drawing, from the station, in name order.
Partes partesDaLocacao(const QPointF& estacao)
{
    std::vector<Locacao::Alvo> alvos;
    alvos.reserve(desenho().pontos.size());
    for (const BrivantoPonto& p : desenho().pontos)
        alvos.push_back({p.nome, QPointF(p.e, p.n), p.cota, true});
    std::vector<Locacao::Linha> linhas;
    const double calculo = cronometrar([&] {
        linhas = Locacao::calcular(estacao, 0, false, QPointF(), false, alvos, Locacao::PeloNome);
    });
    return {{"calculo_s", calculo}};
}

Partes linhasNaTabela(Sessao& s)
{
    return {{"linhas_na_tabela", double(s.linhasDaTabela("locTabela"))}};
}

// A key pressed in the focused field, as the user types it: the combo's completer runs too.
void digitarEm(QWidget* campo, Qt::Key tecla)
{
    campo->window()->activateWindow();
    campo->setFocus();
    QTest::keyClick(campo, tecla);
}

void digitarNoCombo(Sessao& s, const char* combo, Qt::Key tecla)
{
    digitarEm(s.w<QComboBox>(combo)->lineEdit(), tecla);
}

double mibDoArquivo(const QString& nome)
{
    return double(QFileInfo(arquivo(nome)).size()) / kMiB;
}

void abrirCom(Sessao& s, void (*entrada)(BrivantoHost*))
{
    entrada(s.host.get());
    s.dialogo = s.host->lastDialog();
}

void registrarLocacao()
{
    registrar("Locacao",
        {
            {"abrir", [](Sessao& s) { abrirCom(s, topoLocacao); }},
            {"estacao_total_sem_re",
                [](Sessao& s) {
                    s.w<QComboBox>("locEquip")->setCurrentIndex(1);
                    s.w<QCheckBox>("locSemRe")->setChecked(true);
                }},
            // The completer proposes EST-1, the first name that starts with E; Enter takes it:
            // the station is chosen and every point is set out.
            {"digitar_E_e_Enter_escolhe_a_estacao",
                [](Sessao& s) {
                    digitarNoCombo(s, "locEstacao", Qt::Key_E);
                    digitarNoCombo(s, "locEstacao", Qt::Key_Return);
                },
                [](Sessao& s) {
                    Partes p = partesDaLocacao(desenho().estacao);
                    p.merge(linhasNaTabela(s));
                    return p;
                }},
            {"digitar_X_nome_que_nao_existe",
                [](Sessao& s) { digitarNoCombo(s, "locEstacao", Qt::Key_X); }, linhasNaTabela},
            {"abrir_e_fechar_a_lista_de_pontos",
                [](Sessao& s) {
                    QComboBox* c = s.w<QComboBox>("locEstacao");
                    c->showPopup();
                    QCoreApplication::processEvents();
                    c->hidePopup();
                }},
            {"desmarcar_TERRENO", [](Sessao& s) { s.marcar("locCamadas", kTerreno, false); },
                linhasNaTabela},
            {"marcar_TERRENO", [](Sessao& s) { s.marcar("locCamadas", kTerreno, true); },
                [](Sessao&) { return partesDaLocacao(desenho().estacao); }},
            {"clicar_a_estacao",
                [](Sessao& s) {
                    s.clicar("locPegarEstacao");
                    s.drawing().click(desenho().re + QPointF(0.5, 0.5));
                },
                [](Sessao&) { return partesDaLocacao(desenho().re); }},
            {"desenhar_linhas", [](Sessao& s) { s.clicar("locDesenhar"); },
                [](Sessao& s) {
                    return Partes{{"linhas_no_desenho", double(s.drawing().polylines().size())},
                        {"textos_no_desenho", double(s.drawing().texts().size())}};
                }},
            {"arquivo_da_coletora",
                [](Sessao& s) {
                    s.host->answerSaveWith(arquivo("coletora.txt"));
                    s.clicar("locColetora");
                },
                [](Sessao&) {
                    return Partes{{"MiB_do_arquivo", mibDoArquivo("coletora.txt")}};
                }},
            {"excel",
                [](Sessao& s) {
                    s.host->answerSaveWith(arquivo("locacao.xlsx"));
                    s.clicar("locExcel");
                },
                [](Sessao&) {
                    return Partes{{"MiB_do_arquivo", mibDoArquivo("locacao.xlsx")}};
                }},
            {"inserir_quadro", [](Sessao& s) { s.clicar("locQuadro"); },
                [](Sessao& s) {
                    const std::vector<host::Table>& t = s.drawing().tables();
                    return Partes{
                        {"linhas_do_quadro", t.empty() ? 0.0 : double(t.back().rows.size())}};
                }},
        });
}

// ---------------------------------------------------------------------------------------------
// The quick-volume tool.

QPointF meioDoLote()
{
    const std::vector<QPointF>& l = desenho().lote;
    return (l[0] + l[2]) / 2.0;
}

Partes soMdt(Sessao&)
{
    double mdt = 0;
    modeloNovo(&mdt);
    return {{"mdt_s", mdt}};
}

// calcular(mdt) alone on a model just built, then once more; with its grid's cotaEm floor.
template <class R, class F> Partes partesDoCalculo(F&& calcular)
{
    Partes p;
    const Terreno::Mdt mdt = modeloNovo(&p["mdt_s"]);
    R r;
    p["calculo_s"] = cronometrar([&] { r = calcular(mdt); });
    p["quente_s"] = cronometrar([&] { r = calcular(mdt); });
    p["piso_s"] = piso(mdt, r);
    p["celulas"] = double(r.nx) * r.ny;
    return p;
}

Partes partesDoVolume(bool pelaBorda)
{
    Partes p = partesDoCalculo<VolumeRapido::Resultado>([pelaBorda](const Terreno::Mdt& mdt) {
        return VolumeRapido::calcular(mdt, desenho().lote, pelaBorda, 450.0, 0.0);
    });
    return p;
}

void registrarVolumeRapido()
{
    registrar("VolumeRapido",
        {
            // The first pick starts as the event loop runs.
            {"abrir", [](Sessao& s) { abrirCom(s, topoVolumeRapido); }, soMdt},
            {"clicar_no_contorno", [](Sessao& s) { s.drawing().click(meioDoLote()); },
                [](Sessao&) { return partesDoVolume(true); }},
            {"digitar_no_material",
                [](Sessao& s) { digitarEm(s.w<QLineEdit>("topoVolMaterial"), Qt::Key_C); }},
            {"cota_fixa", [](Sessao& s) { s.w<QRadioButton>("topoVolCota")->click(); },
                [](Sessao&) { return partesDoVolume(false); }},
            {"mapa_no_desenho", [](Sessao& s) { s.clicar("topoVolMapa"); }},
            {"excel",
                [](Sessao& s) {
                    s.host->answerSaveWith(arquivo("volume.xlsx"));
                    s.clicar("topoVolExcel");
                },
                [](Sessao&) {
                    return Partes{{"MiB_do_arquivo", mibDoArquivo("volume.xlsx")}};
                }},
            {"quadro_no_desenho", [](Sessao& s) { s.clicar("topoVolQuadro"); }},
        });
}

// ---------------------------------------------------------------------------------------------
// The earthworks tool.

Partes partesDaPlataforma(Sessao& s)
{
    Terraplenagem::Plataforma plataforma;
    plataforma.poligono = desenho().lote;
    plataforma.cota = s.w<QDoubleSpinBox>("topoCota")->value();
    Terraplenagem::Taludes taludes;
    taludes.ativo = true;
    taludes.corte = 1.0;
    taludes.aterro = 1.5;
    Partes p = partesDoCalculo<Terraplenagem::Resultado>([&](const Terreno::Mdt& mdt) {
        return Terraplenagem::calcular(mdt, plataforma, taludes, 0.0, true);
    });
    p["estacas"] = s.linhasDaTabela("topoEstTabela");
    return p;
}

void registrarTerraplenagem()
{
    registrar("Terraplenagem",
        {
            {"abrir", [](Sessao& s) { abrirCom(s, topoTerraplenagem); }, soMdt},
            {"desmarcar_TERRENO", [](Sessao& s) { s.marcar("topoCamadas", kTerreno, false); }},
            {"marcar_TERRENO", [](Sessao& s) { s.marcar("topoCamadas", kTerreno, true); }, soMdt},
            {"clicar_na_plataforma",
                [](Sessao& s) {
                    s.clicar("topoEscolher");
                    s.drawing().click(meioDoLote());
                },
                partesDaPlataforma},
            {"estacas_dos_pontos_levantados",
                [](Sessao& s) { s.w<QComboBox>("topoEstFonte")->setCurrentIndex(0); },
                partesDaPlataforma},
            {"cota_de_equilibrio", [](Sessao& s) { s.clicar("topoEquilibrio"); },
                partesDaPlataforma},
            {"desenhar_mapa_e_limite", [](Sessao& s) { s.clicar("topoDesenhar"); }},
            {"excel",
                [](Sessao& s) {
                    s.host->answerSaveWith(arquivo("terraplenagem.xlsx"));
                    s.clicar("topoExcel");
                },
                [](Sessao&) {
                    return Partes{{"MiB_do_arquivo", mibDoArquivo("terraplenagem.xlsx")}};
                }},
            {"inserir_quadro", [](Sessao& s) { s.clicar("topoQuadro"); }},
        });
}

// ---------------------------------------------------------------------------------------------
// The two map tools.

Partes partesDaDeclividade(Sessao&)
{
    Declividade::Resultado r;
    Partes p = partesDoCalculo<Declividade::Resultado>([&r](const Terreno::Mdt& mdt) {
        return r
            = Declividade::calcular(mdt, {}, Declividade::CodigoFlorestal, 0.0, 0.0, QString());
    });
    QString erro;
    p["gravador_s"]
        = cronometrar([&] { Declividade::escreverXlsx(arquivo("decl-so.xlsx"), r, &erro); });
    return p;
}

Partes partesDaHipsometria(Sessao&)
{
    Hipsometria::Resultado r;
    Partes p = partesDoCalculo<Hipsometria::Resultado>(
        [&r](const Terreno::Mdt& mdt) { return r = Hipsometria::calcular(mdt, {}, 0.0, 0.0); });
    QString erro;
    p["gravador_s"]
        = cronometrar([&] { Hipsometria::escreverXlsx(arquivo("hipso-so.xlsx"), r, &erro); });
    return p;
}

// Opening computes at once; so does ticking a layer. The buttons follow in order; a name with
// "Excel" in it saves, into the scratch folder.
void registrarMapa(const std::string& ferramenta, void (*entrada)(BrivantoHost*),
    const std::string& prefixo, Partes (*partes)(Sessao&),
    const std::vector<std::pair<std::string, std::string>>& botoes)
{
    const std::string camadas = prefixo + "Camadas";
    std::vector<Passo> passos{
        {"abrir", [entrada](Sessao& s) { abrirCom(s, entrada); }, partes},
        {"desmarcar_TERRENO", [camadas](Sessao& s) { s.marcar(camadas.c_str(), kTerreno, false); }},
        {"marcar_TERRENO", [camadas](Sessao& s) { s.marcar(camadas.c_str(), kTerreno, true); },
            partes},
    };
    const QString planilha = arquivo(QString::fromStdString(ferramenta) + ".xlsx");
    for (const auto& [passo, botao] : botoes) {
        Passo p{passo, [botao = botao, planilha](Sessao& s) {
                    if (botao.find("Excel") != std::string::npos)
                        s.host->answerSaveWith(planilha);
                    s.clicar(botao.c_str());
                }};
        if (botao.find("Calcular") != std::string::npos)
            p.medir = partes;
        if (botao.find("Excel") != std::string::npos)
            p.medir = [planilha](Sessao&) {
                return Partes{{"MiB_do_arquivo", double(QFileInfo(planilha).size()) / kMiB}};
            };
        passos.push_back(std::move(p));
    }
    registrar(ferramenta, std::move(passos));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, arquivo("ajustes"));

    registrarLocacao();
    registrarVolumeRapido();
    registrarTerraplenagem();
    registrarMapa("Declividade", topoDeclividade, "decl", partesDaDeclividade,
        {{"calcular", "declCalcular"}, {"desenhar_mapa", "declDesenharMapa"},
            {"desenhar_areas", "declDesenharAreas"}, {"excel", "declExcel"},
            {"inserir_quadro", "declQuadro"}});
    registrarMapa("Hipsometria", topoHipsometria, "hipso", partesDaHipsometria,
        {{"desenhar_mapa", "hipsoDesenhar"}, {"excel", "hipsoExcel"},
            {"inserir_quadro", "hipsoQuadro"}});

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessao().reset();
    return 0;
}
