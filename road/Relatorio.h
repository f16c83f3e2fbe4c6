#pragma once

// The report of a road design as titled tables, and the files that carry it out: the
// service-note workbook, the report workbook (one sheet per table) and the report CSV files
// (one per table).
//
// Conventions: table cells keep numbers unformatted, at full precision, in the unit the header
// names; only texts composed here (station labels, option summaries) carry pt-BR numbers. Of a
// run of service notes, a note's volumes are those of the stretch from the note before it, so
// rows and sums over stretches run from the second note to the last, and the first note's own
// volumes appear nowhere.

#include "ParamSecao.h"
#include "Secao.h"
#include "Tabela.h"

#include <QList>
#include <QString>

#include <vector>

namespace Perfil {

struct Eixo;
struct Pvi;

// "Categorias do corte": per stretch between consecutive notes, the usable cut (cut less the
// removal under it, not below 0) split into the excavation categories at the stretch's middle;
// then the "TOTAL" row.
Tabela tabelaCategorias(const std::vector<Nota>& notas, const ParamSecao& param);

// "Distribuição (DMT)": one row per haul segment, stations labelled at `intervalo`, moments in
// m³·km; then the rows "TOTAL", "Sobra (bota-fora)" and "Falta (empréstimo)", always present.
Tabela tabelaDistribuicao(const Distribuicao& distribuicao, double intervalo);

// "Pavimento": per stretch between consecutive notes, its length, paved area and the volume of
// each layer of the section type (0 where the note has fewer); then the "TOTAL" row.
Tabela tabelaPavimento(const std::vector<Nota>& notas, const ParamSecao& param);

// The whole report, in this order: "Estaqueamento", "Seções", "Volumes", "Notas de serviço",
// "Curvas horizontais", "Greide", "Parâmetros" (always), then "Pavimento" (pavement on, with
// layers), "Distribuição (DMT)" (some note), "Categorias do corte" (some note and some category
// stretch) and "Expurgo e degraus" (removal or steps on). Sections and notes in station order,
// PVIs sorted by distance; `fator` (the compaction factor) is only shown.
std::vector<Tabela> tabelasRelatorio(const Eixo& eixo, const std::vector<Secao>& secoes,
    const std::vector<Nota>& notas, const std::vector<Pvi>& pvis, double intervalo,
    const ParamSecao& param, double fator);

// The service-note workbook: sheets "Notas de serviço" (with a total row), "Greide" and
// "Parâmetros". False, with the reason in `*erro` (may be null), unless every byte was written;
// an earlier file of that name is then left as it was.
bool escreverXlsx(const QString& caminho, const std::vector<Nota>& notas,
    const std::vector<Pvi>& pvis, double intervalo, const ParamSecao& param, double fator,
    QString* erro);

// One sheet per table, named by its title, in order. Fails as escreverXlsx does.
bool escreverRelatorioXlsx(
    const QString& caminho, const std::vector<Tabela>& tabelas, QString* erro);

// One UTF-8 file per table, with a byte-order mark, ";" between fields and CR LF after every
// line, named `caminho` (less a final ".csv", in any case) + "_" + the title in lower case with
// blanks, control characters and \ / : * ? " < > | made "_" + ".csv", so that a title can
// never leave the folder. Numbers have four decimals after a comma, whole numbers their digits,
// a non-finite number and a null cell nothing; a field holding ";", a double quote, CR or LF is
// quoted, header entries too. Files are written in table order and each one whole or not at
// all; the paths written are appended to `*escritos`. At the first failure returns false with
// the reason in `*erro` (the system's text when the file cannot be created); files written
// before it stay. Either pointer may be null.
bool escreverRelatorioCsv(const QString& caminho, const std::vector<Tabela>& tabelas,
    QList<QString>* escritos, QString* erro);

} // namespace Perfil
