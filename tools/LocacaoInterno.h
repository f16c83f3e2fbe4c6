#pragma once

// Shared by the stake-out tool's dialog (LocacaoDialog.cpp) and its outputs (LocacaoSaidas.cpp);
// not for other files.

#include "BrivantoDesenho.h"
#include "Locacao.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class BrivantoHost;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace LocacaoFerramenta {

extern const QString kTitulo; // "Locação", the title of every message

class ModeloDeLinhas;
struct Calculado;

// The station (or RTK base) and the backsight. A new one is all zero and not chosen.
struct Ponto {
    QString nome;
    double e = 0.0;
    double n = 0.0;
    double cota = 0.0; // 0 unless temCota
    bool temCota = false;
    bool escolhido = false;
    // How many of the drawing's points carry this name, letter case aside, this one included; 0
    // for a free point.
    int comEsteNome = 0;
};

// What a point field holds besides its point. Only a commit (Enter, leaving the field, an entry
// of its list, a click in the drawing) changes either; typing changes neither.
struct Campo {
    // The committed name that names no point, trimmed; empty when none.
    QString semPonto;
};

// What the dialog's slots and the pending pick callbacks share. Every closure holds a copy: the
// records behind the shared pointers change in place, so each sees the others' changes; the
// widgets belong to the dialog and are touched only while the guarded dialog is alive.
struct Ferramenta {
    BrivantoHost* host = nullptr;
    BrivantoDesenho* desenho = nullptr;
    QPointer<QDialog> dialogo;

    QComboBox* equip = nullptr;
    QLabel* rotuloEstacao = nullptr;
    QComboBox* estacaoCombo = nullptr;
    QPushButton* pegarEstacao = nullptr;
    QLabel* estacaoInfo = nullptr;
    QLabel* rotuloRe = nullptr;
    QComboBox* reCombo = nullptr;
    QPushButton* pegarRe = nullptr;
    QLabel* reInfo = nullptr;
    QCheckBox* semRe = nullptr;
    QComboBox* fonte = nullptr;
    QPushButton* pegarPolilinha = nullptr;
    QComboBox* ordem = nullptr;
    QListWidget* camadas = nullptr;
    QLabel* fonteInfo = nullptr;
    QTableView* tabela = nullptr;
    ModeloDeLinhas* modelo = nullptr; // the table's, over `linhas`
    QLabel* resumo = nullptr;

    // The drawing's points when the tool opened, sorted by name.
    std::shared_ptr<const std::vector<BrivantoPonto>> pontos;
    std::shared_ptr<Ponto> estacao;
    std::shared_ptr<Ponto> re;
    std::shared_ptr<Campo> campoEstacao;
    std::shared_ptr<Campo> campoRe;
    std::shared_ptr<std::vector<QPointF>> polilinha;
    // The lines of the last refresh, in stake-out order.
    std::shared_ptr<std::vector<Locacao::Linha>> linhas;
    // What those lines were computed from, and what the summary reads of them.
    std::shared_ptr<Calculado> calculado;
};

// RTK is the equipment combo's index 0; every other index is a total station.
bool modoRtk(const Ferramenta& f);

// "E … · N …", and " · cota …" where the point has an elevation; 3 decimals each.
QString coordenadas(double e, double n, bool comCota, double cota);

// The elevation difference as the tables show it: a sign always ("+0,000" for a difference that
// rounds to zero), 3 decimals; "—" without one.
QString textoDCota(const Locacao::Linha& l);

// The largest horizontal distance of the lines, 0 without any.
double distanciaMaxima(const std::vector<Locacao::Linha>& linhas);

// The four outputs.
void desenharLocacao(const Ferramenta& f);
void inserirQuadroLocacao(const Ferramenta& f);
void salvarPlanilhaLocacao(const Ferramenta& f);
void salvarArquivoColetora(const Ferramenta& f);

} // namespace LocacaoFerramenta
