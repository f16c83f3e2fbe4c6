#!/usr/bin/env python3
"""Builds amostra.json, the sample drawing the desktop host opens: the surveyed points of a real
elevation grid (a steep slope before a landslide, in projected metres) on the layer TERRENO, a few
points on a hidden layer and on the stake-grid layer, and two closed polylines to measure.

    samples/gerar_amostra.py tests/data/pre_runout_dem.asc > samples/amostra.json
"""
import json
import sys


def ler_grade(caminho):
    with open(caminho) as f:
        cabecalho = {}
        for _ in range(6):
            chave, valor = f.readline().split()
            cabecalho[chave.lower()] = float(valor)
        valores = [float(v) for v in f.read().split()]
    nc, nr = int(cabecalho["ncols"]), int(cabecalho["nrows"])
    x0, y0, passo = cabecalho["xllcorner"], cabecalho["yllcorner"], cabecalho["cellsize"]
    nodata = cabecalho["nodata_value"]
    pontos = []
    for r in range(nr):
        for c in range(nc):
            z = valores[r * nc + c]
            if z == nodata:
                continue
            e = x0 + (c + 0.5) * passo
            n = y0 + (nr - r - 0.5) * passo
            pontos.append([str(len(pontos) + 1), round(e, 3), round(n, 3), round(z, 3), "TERRENO"])
    return pontos, (x0, y0, x0 + nc * passo, y0 + nr * passo)


def main():
    pontos, (xmin, ymin, xmax, ymax) = ler_grade(sys.argv[1])
    cx, cy = (xmin + xmax) / 2, (ymin + ymax) / 2
    pontos.append(["OCULTO1", round(cx, 3), round(cy, 3), 9999.0, "PONTOS OCULTOS"])
    pontos.append(["E1", round(cx + 3, 3), round(cy + 3, 3), 0.0, "GRADE DE ESTAQUEAMENTO"])

    def retangulo(x0, y0, x1, y1):
        return [[x0, y0], [x1, y0], [x1, y1], [x0, y1], [x0, y0]]

    w, h = xmax - xmin, ymax - ymin
    desenho = {
        "camadas": [
            {"nome": "TERRENO", "cor": "#c8c8c8", "visivel": True},
            {"nome": "CONTORNOS", "cor": "#ffb300", "visivel": True},
            {"nome": "PONTOS OCULTOS", "cor": "#808080", "visivel": False},
            {"nome": "GRADE DE ESTAQUEAMENTO", "cor": "#00e5ff", "visivel": True},
        ],
        "pontos": pontos,
        "polilinhas": [
            {"camada": "CONTORNOS",
             "vertices": retangulo(round(xmin + 0.2 * w, 1), round(ymin + 0.3 * h, 1),
                                   round(xmin + 0.6 * w, 1), round(ymin + 0.5 * h, 1))},
            {"camada": "CONTORNOS",
             "vertices": [[round(xmin + 0.25 * w, 1), round(ymin + 0.65 * h, 1)],
                          [round(xmin + 0.75 * w, 1), round(ymin + 0.62 * h, 1)],
                          [round(xmin + 0.7 * w, 1), round(ymin + 0.85 * h, 1)],
                          [round(xmin + 0.3 * w, 1), round(ymin + 0.88 * h, 1)],
                          [round(xmin + 0.25 * w, 1), round(ymin + 0.65 * h, 1)]]},
        ],
    }
    json.dump(desenho, sys.stdout, ensure_ascii=False, separators=(",", ":"))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
