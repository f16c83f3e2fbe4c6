#!/usr/bin/env python3
"""Builds amostra.json, the sample drawing the desktop host opens, so that every tool has its
input at once:

- TERRENO: the surveyed points of a real elevation grid (a steep slope before a landslide, in
  projected metres), one point per cell centre;
- PERÍMETRO DO IMÓVEL: the property's boundary, a closed polyline, the clip area of the maps;
- PLATAFORMA: a closed polyline on the gentler ground at the foot of the slope, for the
  earthworks tool, with its four corners as named points on MARCOS;
- CONTORNOS: closed polylines for the quick volume (a hollow and a spur of the slope);
- MARCOS: named points with elevation: a station and a backsight for the stake-out and the
  platform's corners to set out;
- EIXO: a road axis, drawn as a polyline and stored as the road-design object "topoPerfil"
  (axis vertices, a radius per vertex, vertical intersection points and the station interval),
  for the stake-out of its stations with grade elevations;
- a point on a hidden layer and one on the stake-grid layer, which the terrain leaves out.

    samples/gerar_amostra.py tests/data/pre_runout_dem.asc > samples/amostra.json
"""
import json
import math
import sys


def ler_grade(caminho):
    with open(caminho) as f:
        cabecalho = {}
        for _ in range(6):
            chave, valor = f.readline().split()
            cabecalho[chave.lower()] = float(valor)
        valores = [float(v) for v in f.read().split()]
    nc, nr = int(cabecalho["ncols"]), int(cabecalho["nrows"])
    return {
        "nc": nc, "nr": nr, "valores": valores, "nodata": cabecalho["nodata_value"],
        "x0": cabecalho["xllcorner"], "y0": cabecalho["yllcorner"], "passo": cabecalho["cellsize"],
    }


def pontos_da_grade(g):
    pontos = []
    for r in range(g["nr"]):
        for c in range(g["nc"]):
            z = g["valores"][r * g["nc"] + c]
            if z == g["nodata"]:
                continue
            e = g["x0"] + (c + 0.5) * g["passo"]
            n = g["y0"] + (g["nr"] - r - 0.5) * g["passo"]
            pontos.append([str(len(pontos) + 1), round(e, 3), round(n, 3), round(z, 3), "TERRENO"])
    return pontos


def cota(g, e, n):
    """Bilinear elevation between the cell centres around (e, n); rows run north to south."""
    c = (e - g["x0"]) / g["passo"] - 0.5
    r = g["nr"] - 0.5 - (n - g["y0"]) / g["passo"]
    c0 = min(max(int(math.floor(c)), 0), g["nc"] - 2)
    r0 = min(max(int(math.floor(r)), 0), g["nr"] - 2)
    fc, fr = min(max(c - c0, 0.0), 1.0), min(max(r - r0, 0.0), 1.0)
    v = lambda rr, cc: g["valores"][rr * g["nc"] + cc]
    cantos = [v(r0, c0), v(r0, c0 + 1), v(r0 + 1, c0), v(r0 + 1, c0 + 1)]
    if g["nodata"] in cantos:
        raise ValueError("no terrain at (%s, %s)" % (e, n))
    topo = cantos[0] * (1 - fc) + cantos[1] * fc
    base = cantos[2] * (1 - fc) + cantos[3] * fc
    return topo * (1 - fr) + base * fr


def fechar(vertices):
    return vertices + [vertices[0]]


def comprimento_do_eixo(eixo, raios):
    """Length of the built axis: the chords, less two tangents and plus the arc at each curve.
    Fails when a curve does not fit between its neighbours."""
    total = sum(math.dist(a, b) for a, b in zip(eixo, eixo[1:]))
    tangentes = [0.0] * len(eixo)
    for i in range(1, len(eixo) - 1):
        ax, ay = eixo[i][0] - eixo[i - 1][0], eixo[i][1] - eixo[i - 1][1]
        bx, by = eixo[i + 1][0] - eixo[i][0], eixo[i + 1][1] - eixo[i][1]
        deflexao = abs(math.atan2(ax * by - ay * bx, ax * bx + ay * by))
        tangentes[i] = raios[i] * math.tan(deflexao / 2)
        total += raios[i] * deflexao - 2 * tangentes[i]
    for i in range(len(eixo) - 1):
        if tangentes[i] + tangentes[i + 1] > math.dist(eixo[i], eixo[i + 1]):
            raise ValueError("the curves at vertices %d and %d overlap" % (i, i + 1))
    return total


def main():
    g = ler_grade(sys.argv[1])
    pontos = pontos_da_grade(g)
    xmin, ymin = g["x0"], g["y0"]
    w, h = g["nc"] * g["passo"], g["nr"] * g["passo"]

    def em(fx, fy):
        """The point at these fractions of the grid's width and height, to the decimetre."""
        return [round(xmin + fx * w, 1), round(ymin + fy * h, 1)]

    def marco(nome, xy):
        return [nome, xy[0], xy[1], round(cota(g, *xy), 3), "MARCOS"]

    perimetro = [em(0.06, 0.04), em(0.55, 0.03), em(0.94, 0.12), em(0.95, 0.62), em(0.80, 0.95),
                 em(0.30, 0.96), em(0.05, 0.70), em(0.10, 0.35)]
    plataforma = [em(0.15, 0.05), em(0.40, 0.05), em(0.40, 0.10), em(0.15, 0.10)]
    contornos = [
        [em(0.30, 0.49), em(0.50, 0.49), em(0.50, 0.62), em(0.30, 0.62)],
        [em(0.25, 0.72), em(0.55, 0.70), em(0.52, 0.86), em(0.28, 0.88)],
    ]
    eixo = [em(0.08, 0.16), em(0.45, 0.20), em(0.62, 0.38), em(0.90, 0.44)]
    raios = [0, 120, 150, 0]
    comprimento = comprimento_do_eixo(eixo, raios)
    # The grade follows the ground at the ends and in the middle, with a vertical curve there.
    meio = eixo[1]
    pvis = [
        {"d": 0, "z": round(cota(g, *eixo[0]), 2), "L": 0},
        {"d": round(math.dist(eixo[0], meio), 2), "z": round(cota(g, *meio) + 2, 2), "L": 80},
        {"d": math.floor(comprimento * 100) / 100, "z": round(cota(g, *eixo[-1]), 2), "L": 0},
    ]

    pontos += [marco("EST-1", em(0.28, 0.14)), marco("RÉ-1", em(0.60, 0.16))]
    pontos += [marco("PL-%d" % (i + 1), v) for i, v in enumerate(plataforma)]
    centro = em(0.5, 0.5)
    pontos.append(["OCULTO1", centro[0], centro[1], 9999.0, "PONTOS OCULTOS"])
    pontos.append(["E1", centro[0] + 3, centro[1] + 3, 0.0, "GRADE DE ESTAQUEAMENTO"])

    desenho = {
        "camadas": [
            {"nome": "TERRENO", "cor": "#c8c8c8", "visivel": True},
            {"nome": "PERÍMETRO DO IMÓVEL", "cor": "#7cb342", "visivel": True},
            {"nome": "PLATAFORMA", "cor": "#ff7043", "visivel": True},
            {"nome": "CONTORNOS", "cor": "#ffb300", "visivel": True},
            {"nome": "MARCOS", "cor": "#ffffff", "visivel": True},
            {"nome": "EIXO", "cor": "#ec407a", "visivel": True},
            {"nome": "PONTOS OCULTOS", "cor": "#808080", "visivel": False},
            {"nome": "GRADE DE ESTAQUEAMENTO", "cor": "#00e5ff", "visivel": True},
        ],
        "pontos": pontos,
        # A click answers the last drawn closed polyline that holds it: the perimeter goes first.
        "polilinhas": [{"camada": "PERÍMETRO DO IMÓVEL", "vertices": fechar(perimetro)},
                       {"camada": "PLATAFORMA", "vertices": fechar(plataforma)}]
        + [{"camada": "CONTORNOS", "vertices": fechar(c)} for c in contornos]
        + [{"camada": "EIXO", "vertices": eixo}],
        "objetos": {"topoPerfil": {"eixo": eixo, "raios": raios, "pvis": pvis, "esp": 20}},
    }
    json.dump(desenho, sys.stdout, ensure_ascii=False, separators=(",", ":"))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
