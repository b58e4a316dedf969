#!/usr/bin/env python3
"""Writes erpdb/schema from the table catalogue (tables.json).

Not part of the build: run by hand when the catalogue changes.
    erpdb/tools/gen_schema.py <tables.json> <erpdb/schema>

New tables get a whole file; a table that already has a file keeps it and
only gains the catalogue columns it lacks (so hand-made constraints, defaults
and comments stay). Sequences are merged into each schema's sequences.sql.
The corrections and decisions below are recorded in erpdb/README.md.
"""
import json
import os
import re
import sys

PREFIX = {
    'ZELOR': 'ZEL', 'ZELOR_FIN': 'FIN', 'ZELOR_VEN': 'VEN', 'ZELOR_MAT': 'MAT', 'ZELOR_RH': 'RH',
    'ZELOR_FIS': 'FIS', 'ZELOR_NFE': 'NFE', 'ZELOR_AGR': 'AGR', 'ZELOR_GER': 'GER', 'ZELOR_PEC': 'PEC',
    'ZELOR_PCP': 'PCP', 'ZELOR_ACAD': 'ACD', 'ZELOR_FRO': 'FRO', 'ZELOR_COOP': 'COP', 'ZELOR_PDV': 'PDV',
}

# Tables whose number the screens know from the constraint names they test.
RESERVED = {
    'ZELOR_FIN.GRUPO_CLIENTE': 485, 'ZELOR_MAT.CONTA_CATEGORIA': 135, 'ZELOR_MAT.GRUPO_FORNECEDOR': 148,
    'ZELOR_MAT.MATERIAL_FORNECEDOR': 166, 'ZELOR_RH.FUNCIONARIO_SUBORDINADO': 487,
    'ZELOR_RH.FUNCIONARIO_EMPRESA': 586, 'ZELOR_VEN.CONTA_CATEGORIA': 1755,
}

# Constraints named by the screens: (table, name, body).
NAMED = [
    ('ZELOR_FIN.CLIENTE', 'FIN0010_0051', 'CHECK (SEQUENCIAL_SITUACAO_CLIENTE IS NOT NULL)'),
    ('ZELOR_FIN.CLIENTE', 'FIN0010_0057', 'CHECK (ESPECIE_PAGAMENTO IS NOT NULL)'),
    ('ZELOR_FIN.CLIENTE', 'FIN0010_0060', 'CHECK (TIPO_TROCA IS NOT NULL)'),
    ('ZELOR_FIN.GRUPO_CLIENTE', 'FIN0485_0004', 'UNIQUE (CODIGO_CLIENTE, CODIGO_FAMILIA, CODIGO_GRUPO)'),
    ('ZELOR_MAT.CONTA_CATEGORIA', 'MAT0135_0001',
     'UNIQUE (CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CONTA_CONTABIL)'),
    ('ZELOR_MAT.GRUPO_FORNECEDOR', 'MAT0148_0005', 'UNIQUE (CODIGO_FORNECEDOR, CODIGO_FAMILIA, CODIGO_GRUPO)'),
    ('ZELOR_MAT.MATERIAL_FORNECEDOR', 'MAT0166_0001', 'UNIQUE (CODIGO_FORNECEDOR, CODIGO_MATERIAL)'),
    ('ZELOR_RH.FUNCIONARIO_SUBORDINADO', 'RH0487_0001', 'UNIQUE (CODIGO_FUNCIONARIO, CODIGO_SUBORDINADO)'),
    ('ZELOR_RH.FUNCIONARIO_EMPRESA', 'RH0586_0008', 'UNIQUE (CODIGO_FUNCIONARIO, CODIGO_EMPRESA)'),
    ('ZELOR_VEN.CONTA_CATEGORIA', 'VEN1755_0007', 'UNIQUE (CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO)'),
]

# Where a screen contradicts the catalogue's reading of a column's type.
TYPE_FIX = {
    'ZELOR_FIN.TITULO_RECEBER.VALOR_RECEBIDO': 'NUMBER(15,2)',
    'ZELOR_FIN.TITULO_RECEBER.DATA_APROVACAO': 'DATE',
    'ZELOR_FIN.INSTRUCAO_TITULO.DATA_APROVACAO': 'DATE',
    'ZELOR_FIN.INSTRUCAO_TITULO.DATA_VISTO': 'DATE',
    'ZELOR_FIN.HOMOLOGACAO_BOLETO.CHAVE_BOLETO': 'VARCHAR2(4000)',
    'ZELOR.CONFIG_ZELOR.VALOR_UNITARIO_TABELA_PRECO': 'CHAR(1)',
    'ZELOR_RH.FUNCIONARIO.DATA_EMISSAO_RG': 'DATE',
    'ZELOR_RH.FUNCIONARIO.DATA_ULTIMO_EXAME': 'DATE',
    'ZELOR_RH.FUNCIONARIO.DATA_VALIDADE_CNH': 'DATE',
    'ZELOR_RH.FUNCIONARIO.DATA_VIGENCIA_SEGURO': 'DATE',
    'ZELOR_FIN.CLIENTE.TIPO_TROCA': 'VARCHAR2(2)',
    'ZELOR_VEN.ITEM_PEDIDO.DESCONTO': 'NUMBER(15,2)',
    'ZELOR_VEN.PRODUTO.QUANTIDADE_CAIXA': 'NUMBER(15,3)',
}


def fixed_type(table, col, ci):
    ty = TYPE_FIX.get(table + '.' + col, ci['type'])
    # keys compared with 0 are not flags
    if ty == 'NUMBER(1)' and col.startswith(('ID_', 'SEQUENCIAL_', 'CODIGO_CONTA')) and \
            ci.get('type_basis') != 'declared flag 0/1':
        return 'NUMBER(10)'
    return ty

# Columns the catalogue holds only as candidates (or misses) that the screens
# store: table -> {column: type}.
EXTRA = {
    'ZELOR_FIN.CLIENTE': {'SEQUENCIAL_SITUACAO_CLIENTE': 'NUMBER(10)'},
    'ZELOR_FIN.HISTORICO_HOMOLOGACAO': {
        'ID_HISTORICO_HOMOLOGACAO': 'NUMBER(10)', 'SEQUENCIAL_CONTA_CORRENTE': 'NUMBER(10)',
        'ID_ESPECIE_COBRANCA': 'NUMBER(10)', 'TIPO': 'CHAR(1)', 'SEQUENCIAL_TITULO_RECEBER': 'NUMBER(10)',
        'USUARIO': 'VARCHAR2(30)', 'DATA': 'DATE'},
    'ZELOR_FIN.HOMOLOGACAO_BOLETO': {
        'ID_HOMOLOGACAO_BOLETO': 'NUMBER(10)', 'DATA_CHAVE_BOLETO': 'DATE', 'USUARIO_CHAVE_BOLETO': 'VARCHAR2(30)',
        'VERSAO_CHAVE_BOLETO': 'NUMBER(5)'},
    'ZELOR_MAT.MATERIAL_FORNECEDOR': {
        'CODIGO_FORNECEDOR': 'NUMBER(10)', 'CODIGO_MATERIAL': 'NUMBER(10)', 'CODIGO_UNIDADE_MEDIDA': 'VARCHAR2(6)',
        'CODIGO_MATERIAL_FORNECEDOR': 'VARCHAR2(60)', 'DESCRICAO': 'VARCHAR2(100)', 'CATEGORIA': 'VARCHAR2(60)',
        'SUBCATEGORIA': 'VARCHAR2(60)', 'GRUPO': 'VARCHAR2(60)', 'SUBGRUPO': 'VARCHAR2(60)'},
    'ZELOR_VEN.CONTA_CATEGORIA': {
        'SEQUENCIAL_CONTA_CATEGORIA': 'NUMBER(10)', 'CODIGO_CLIENTE': 'NUMBER(10)',
        'CODIGO_CONTA_CONTABIL': 'NUMBER(10)', 'ID_HISTORICO': 'NUMBER(10)'},
}
# A posted settlement keeps the columns of the settlement's work row (the
# screens read a posted row under the work table's name).
_RECEIPT = {'CODIGO_TIPO_BAIXA': 'NUMBER(10)', 'VALOR_BRUTO': 'NUMBER(15,2)', 'VALOR_LIQUIDO': 'NUMBER(15,2)',
            'ACRESCIMO1': 'NUMBER(15,2)', 'ACRESCIMO2': 'NUMBER(15,2)', 'DESCONTO1': 'NUMBER(15,2)',
            'DESCONTO2': 'NUMBER(15,2)', 'CONTA_ACRESCIMO1': 'NUMBER(10)', 'CONTA_ACRESCIMO2': 'NUMBER(10)',
            'CONTA_DESCONTO1': 'NUMBER(10)', 'CONTA_DESCONTO2': 'NUMBER(10)', 'DATA': 'DATE'}
for _t in ('ZELOR_FIN.RECEBIMENTO_TITULO', 'ZELOR_FIN.RECEBIMENTO_FATURA', 'ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE'):
    EXTRA[_t] = dict(_RECEIPT)
# payments of payable titles, by bank movement and by invoice
EXTRA['ZELOR_FIN.PAGAMENTO_TITULO'] = {'SEQUENCIAL_TITULO_PAGAR': 'NUMBER(10)', 'SEQUENCIAL_MOVIMENTO_BANCARIO': 'NUMBER(10)',
                                       'DATA': 'DATE', 'VALOR_BRUTO': 'NUMBER(15,2)', 'VALOR_LIQUIDO': 'NUMBER(15,2)'}
EXTRA['ZELOR_FIN.PAGAMENTO_FATURA'] = {'ID_PAGAMENTO_FATURA': 'NUMBER(10)', 'SEQUENCIAL_TITULO_PAGAR': 'NUMBER(10)',
                                       'DATA': 'DATE', 'VALOR_BRUTO': 'NUMBER(15,2)', 'VALOR_LIQUIDO': 'NUMBER(15,2)'}
EXTRA['ZELOR_FIN.CLIENTE']['LIMITE_CREDITO'] = 'NUMBER(15,2)'
EXTRA['ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE'] = {
    'ID_HISTORICO_PONTUALIDADE_CLIENTE': 'NUMBER(10)', 'DESCRICAO': 'VARCHAR2(100)', 'CODIGO_CLIENTE': 'NUMBER(10)', 'DATA': 'DATE', 'USUARIO': 'VARCHAR2(30)',
    'ID_PARAMETROS_PONTUALIDADE': 'NUMBER(10)', 'SEQUENCIAL_SITUACAO_CLIENTE': 'NUMBER(10)', 'SITUACAO': 'CHAR(1)'}
# a notice item with its slip, and the titles it names
EXTRA['ZELOR_FIN.SERASA_PEFIN_ITEM'] = {
    'SEQUENCIAL_TITULO_GERADO': 'NUMBER(10)', 'SEQUENCIAL_TITULO_RECEBER': 'NUMBER(10)', 'DATA_EMISSAO': 'DATE', 'DATA_VENCIMENTO': 'DATE', 'VALOR_BOLETO': 'NUMBER(15,2)',
    'ID_ESPECIE_COBRANCA': 'NUMBER(10)', 'NUMERO_TITULO': 'VARCHAR2(50)', 'NUMERO_TITULO_BANCO': 'VARCHAR2(50)',
    'DATA_BASE': 'DATE'}
EXTRA['ZELOR_FIN.SERASA_PEFIN_ITEM_DOCUMENTO'] = {
    'ID_SERASA_PEFIN_ITEM': 'NUMBER(10)', 'SEQUENCIAL_TITULO_RECEBER': 'NUMBER(10)', 'INDICADOR_TIPO_COMUNICADO': 'CHAR(1)'}
EXTRA['ZELOR_FIS.CONTA_CONTABIL'] = {'CLASSIFICACAO': 'VARCHAR2(50)', 'TIPO_CLASSIFICACAO': 'CHAR(1)'}
EXTRA['ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL'] = {
    'ID_HISTORICO_LIMITE_CREDITO': 'NUMBER(10)', 'CODIGO_CLIENTE': 'NUMBER(10)', 'DATA_ATUALIZACAO': 'DATE',
    'VALOR_CREDITO_TOTAL': 'NUMBER(15,2)', 'VALOR_DEBITO_FINANCEIRO': 'NUMBER(15,2)',
    'VALOR_DEBITO_PEDIDOS_PENDENTES': 'NUMBER(15,2)', 'VALOR_DEBITO_TOTAL': 'NUMBER(15,2)',
    'VALOR_DISPONIVEL': 'NUMBER(15,2)', 'OBSERVACAO_ATUALIZACAO': 'VARCHAR2(2000)', 'SITUACAO_ATUALIZACAO': 'NUMBER(1)'}
EXTRA['ZELOR_VEN.ITEM_PEDIDO'] = {'VALOR_UNITARIO': 'NUMBER(15,2)'}
EXTRA['ZELOR_VEN.DEVOLUCAO_PEDIDO'] = {'CODIGO_MOTIVO_DEVOLUCAO': 'NUMBER(10)'}
EXTRA['ZELOR_VEN.DEVOLUCAO_CLIENTE_ITEM'] = {
    'SEQUENCIAL_PRODUTO': 'NUMBER(10)', 'CODIGO_ALMOXARIFADO': 'NUMBER(10)', 'SEQUENCIAL_CONTA_CORRENTE': 'NUMBER(10)',
    'SEQUENCIAL_CONTA_CORRENTE_CANC': 'NUMBER(10)'}
EXTRA['ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN'] = {
    'ID_PARAMETROS_EXCECAO_AGT_CAN': 'NUMBER(10)', 'CODIGO_EMPRESA': 'NUMBER(10)', 'DIAS_CANCELAMENTO': 'NUMBER(5)'}
EXTRA['ZELOR_VEN.ITEM_DEVOLUCAO_PEDIDO'] = {'SEQUENCIAL_ITEM_PEDIDO': 'NUMBER(10)'}
EXTRA['ZELOR_FIN.TIPO_BAIXA'] = {'CODIGO_TIPO_BAIXA': 'NUMBER(10)'}
EXTRA['ZELOR_VEN.PARAMETROS'] = {'SQ_PEDIDO': 'VARCHAR2(30)'}
# Extra tables the catalogue lacks.
NEW_TABLES = {'ZELOR_FIN.HISTORICO_HOMOLOGACAO': 'ID_HISTORICO_HOMOLOGACAO'}

# Defaults where a screen gives a new row's value (the named checks above
# still reject an explicit null).
DEFAULTS = {
    'ZELOR_FIN.CLIENTE.ESPECIE_PAGAMENTO': "'CO'",
    'ZELOR_FIN.CLIENTE.TIPO_TROCA': "'CH'",
    'ZELOR_FIN.CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE': '1',
}

# Display columns of a screen's query that the catalogue took for stored ones.
DROP = {
    'ZELOR_FIS.HISTORICO': {'DESC_HISTORICO'},
    'ZELOR_VEN.CONTA_CATEGORIA': {'CODIGO_HISTORICO', 'NUMERO_CONTA'},
    # names, descriptions and masks shown beside a code, read from the table
    # the code points to
    'ZELOR_FIN.CLIENTE': {'NOME_FANTASIA', 'DESCRICAO_REGIAO', 'DESCRICAO_SETOR_ENTREGA', 'DESCRICAO_SITUACAO',
                          'DESCRICAO_TIPO_CLIENTE', 'DESCRICAO_TIPO_TABELA', 'MASK_CNPJ', 'MASK_CPF'},
    'ZELOR_FIN.SITUACAO_CLIENTE': {'CODIGO_CLIENTE', 'NOME_CLIENTE'},
    'ZELOR_FIN.BORDERO': {'NOME_BANCO'},
    'ZELOR_FIN.CONTA_CORRENTE_ENTIDADE': {'NOME_BANCO'},
    'ZELOR_FIN.REGIAO_REPRESENTANTE': {'NOME_REPRESENTANTE'},
    'ZELOR_RH.DEPENDENTE': {'DESCRICAO_NACIONALIDADE'},
    'ZELOR_VEN.TRANSPORTADORA_SEGURO': {'NOME_SEGURADORA'},
    # the tax base is per tax row (ZELOR_FIS.TRIBUTACAO_SAIDA), summed per note
    'ZELOR_MAT.NOTA_SAIDA': {'BASE_CALCULO'},
}

# Required columns of landed files that a screen leaves empty (a manual note
# has no order).
RELAX = {'ZELOR_MAT.NOTA_SAIDA': ['SEQUENCIAL_PEDIDO']}

# Lookups of the scaled load's large tables that the statements make by a
# column the catalogue saw only in prose.
INDEX_EXTRA = {
    'ZELOR_FIN.TITULO_RECEBER': ['CODIGO_CLIENTE', 'DATA_VENCIMENTO'],
    'ZELOR_FIN.TITULO_PAGAR': ['CODIGO_FORNECEDOR'],
    'ZELOR_MAT.NOTA_SAIDA': ['CODIGO_CLIENTE'],
    'ZELOR_MAT.FORNECEDOR': ['ID_ENTIDADE'],
    'ZELOR_VEN.RELACIONAMENTO_ENTIDADE': ['ID_ENTIDADE'],
}

# Session-private tables: kept in schema/private.
PRIVATE = {'ZELOR.CLAUSULA_IN', 'ZELOR.ZELOR_SESSION', 'ZELOR_FIS.INCONSISTENCIA_CONTABILIZACAO',
           'ZELOR_VEN.TEMP_ITEM_PEDIDO'}
# Files owned elsewhere: never rewritten.
KEEP = {'ZELOR_VEN.PARAMETROS'}
# Keys the catalogue leaves open where the screen fills the column from a sequence.
PK_FIX = {'ZELOR_RH.FUNCIONARIO_SUBORDINADO': ['SEQUENCIAL_SUBORDINADO'],
          'ZELOR_VEN.HISTORICO_LIMITE_CREDITO_RPL': ['ID_HISTORICO_LIMITE_CREDITO'],
          'ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN': ['ID_PARAMETROS_EXCECAO_AGT_CAN'],
          'ZELOR_FIN.HISTORICO_PONTUALIDADE_CLIENTE': ['ID_HISTORICO_PONTUALIDADE_CLIENTE'],
          'ZELOR_FIN.PAGAMENTO_FATURA': ['ID_PAGAMENTO_FATURA']}


def keyish(table, col):
    name = table.split('.')[1]
    return col in ('ID_' + name, 'SEQUENCIAL_' + name, 'CODIGO_' + name)


def main(catalogue_path, schema_dir):
    cat = json.load(open(catalogue_path))
    tables = dict(cat['tables'])
    for t in NEW_TABLES:
        tables.setdefault(t, {'columns': {}, 'pk': [NEW_TABLES[t]], 'fks': []})

    def path_of(t):
        s, n = t.split('.')
        if t in PRIVATE:
            return os.path.join(schema_dir, 'private', s, n + '.sql')
        return os.path.join(schema_dir, s, n + '.sql')

    # numbers already used by files
    used = {}
    number = {}
    for t in tables:
        p = path_of(t)
        if os.path.exists(p):
            m = re.search(r'CONSTRAINT\s+([A-Z]+)(\d{4})_\d{4}', open(p).read())
            if m:
                number[t] = int(m.group(2))
                used.setdefault(t.split('.')[0], set()).add(int(m.group(2)))
    for t, n in RESERVED.items():
        number[t] = n
        used.setdefault(t.split('.')[0], set()).add(n)
    nxt = {}
    for t in sorted(tables):
        if t in number:
            continue
        s = t.split('.')[0]
        n = nxt.get(s, 100)
        while n in used.get(s, set()):
            n += 1
        number[t] = n
        used.setdefault(s, set()).add(n)
        nxt[s] = n + 1

    # tables this tool writes whole (their files may exist from an earlier run)
    generated = {t for t in tables if not os.path.exists(path_of(t)) or
                 not open(path_of(t)).read().startswith('--')}

    # the column a sequence fills is its table's key
    seqkey = {}
    for q, qi in cat['sequences'].items():
        if qi.get('table'):
            for c in ([qi['column']] if qi.get('column') else []) + qi.get('named_next_to', []):
                if c.startswith(('ID_', 'SEQUENCIAL_', 'CODIGO_')):
                    seqkey.setdefault(qi['table'], []).append(c)

    # columns and keys
    model = {}
    for t, info in tables.items():
        cols = {}
        for c, ci in info['columns'].items():
            if c in DROP.get(t, set()):
                continue
            take = ci['confidence'] != 'low' or c in info.get('pk', []) or keyish(t, c) or t == 'ZELOR_VEN.TEMP_ITEM_PEDIDO'
            if take:
                cols[c] = fixed_type(t, c, ci)
        for c, ty in EXTRA.get(t, {}).items():
            cols.setdefault(c, ty)
        pk = [c for c in PK_FIX.get(t, info.get('pk', [])) if c in cols]
        if not pk:
            pk = [c for c in seqkey.get(t, []) if c in cols][:1]
        if not pk:
            for c in cols:
                if keyish(t, c):
                    pk = [c]
                    break
        if not pk:
            # the key other tables carry to point at this one
            for other in tables.values():
                hit = [c for c in other['columns'] if keyish(t, c) and other['columns'][c]['confidence'] != 'low']
                if hit:
                    cols[hit[0]] = 'NUMBER(10)'
                    pk = [hit[0]]
                    break
        if not cols:
            key = 'ID_' + t.split('.')[1]
            cols[key] = 'NUMBER(10)'
            pk = [key]
        model[t] = {'cols': cols, 'pk': pk, 'info': info}

    # foreign keys the statements join on or the screens declare; no cycles,
    # parent key must be the parent's primary key
    edges = {t: set() for t in model}

    def reaches(a, b):
        seen, stack = set(), [a]
        while stack:
            x = stack.pop()
            if x == b:
                return True
            if x in seen:
                continue
            seen.add(x)
            stack.extend(edges[x])
        return False

    fks = {t: [] for t in model}
    cand = []
    for t, m in model.items():
        for fk in m['info'].get('fks', []):
            b = fk['basis']
            if not (b == 'join' or b.startswith('declared')):
                continue
            cand.append((0 if b.startswith('declared') else 1, t, fk))
    cand.sort(key=lambda x: (x[0], x[1]))
    for _, t, fk in cand:
        r = fk['references']
        if r not in model or r == t or t in PRIVATE or r in PRIVATE or t in KEEP:
            continue
        if fk['ref_columns'] != model[r]['pk'] or not all(c in model[t]['cols'] for c in fk['columns']):
            continue
        if any(fk['columns'] == f[0] for f in fks[t]):
            continue
        if reaches(r, t):
            continue
        edges[t].add(r)
        fks[t].append((fk['columns'], r, fk['ref_columns']))

    # indexes: the columns a foreign key joins on, and those the statements
    # look rows up by (a bind compared with the column), unless the column
    # leads the primary key already
    def filtered(ci):
        return any('bound to :' in e and 'INSERT' not in e for e in ci.get('evidence', []))
    indexes = {t: [] for t in model}
    for t, m in model.items():
        if t in PRIVATE:
            continue
        landed = os.path.exists(path_of(t)) and t not in generated
        want = [] if landed else [f[0][0] for f in fks[t]]
        # codes of a few letters and flags pick out too many rows to be worth it
        want += [c for c, ci in sorted(m['info']['columns'].items())
                 if c in m['cols'] and filtered(ci) and not re.match(r'CHAR|VARCHAR2\([12]\)|NUMBER\(1\)', m['cols'][c])]
        want += INDEX_EXTRA.get(t, [])
        for c in want:
            if (m['pk'] and m['pk'][0] == c) or c in indexes[t]:
                continue
            indexes[t].append(c)

    def index_lines(t, pre, text):
        out = []
        k = 101
        for c in indexes[t]:
            if re.search(r'CREATE INDEX [^\n]*\(%s[,)]' % c, text):
                continue
            out.append('CREATE INDEX %s.%s_%04d ON %s (%s);' % (t.split('.')[0], pre, k, t, c))
            k += 1
        return out

    written = 0
    for t in sorted(model):
        if t in KEEP:
            continue
        m = model[t]
        s, n = t.split('.')
        p = path_of(t)
        pre = PREFIX[s] + '%04d' % number[t]
        info = m['info']
        flag_checks = []
        for c, ci in info['columns'].items():
            if c not in m['cols']:
                continue
            ty = m['cols'][c]
            if ty == 'NUMBER(1)' and ci.get('type_basis') == 'declared flag 0/1':
                flag_checks.append('CHECK (%s IN (0, 1))' % c)
            elif ty.startswith(('CHAR', 'VARCHAR2')) and ci.get('text_values') and \
                    any('choice' in e for e in ci.get('evidence', [])) and ci.get('type_basis') == 'compared to text literals':
                vals = sorted(set(ci['text_values']))
                flag_checks.append('CHECK (%s IN (%s))' % (c, ', '.join("'%s'" % v.replace("'", "''") for v in vals)))
        if os.path.exists(p):
            text = open(p).read()
            have = set(re.findall(r'^\s+([A-Z0-9_$#]+)\s+(?:NUMBER|VARCHAR2|CHAR|DATE|CLOB|BLOB)', text, re.M))
            add = [(c, ty) for c, ty in sorted(m['cols'].items()) if c not in have]
            for c in have:
                fix = TYPE_FIX.get(t + '.' + c)
                if fix:
                    text = re.sub(r'^(\s+%s\s+)(NUMBER(\(\d+(,\d+)?\))?|VARCHAR2\(\d+\)|CHAR\(\d+\)|DATE)' % c,
                                  lambda mm: mm.group(1) + fix, text, flags=re.M)
                    if not fix.startswith('NUMBER'):  # a number default does not fit a text
                        text = re.sub(r'^(\s+%s\s+\S+?)\s+DEFAULT -?[0-9.]+' % c, lambda mm: mm.group(1), text, flags=re.M)
            for c in RELAX.get(t, []):
                text = re.sub(r'^(\s+%s\s+\S+?)\s+NOT NULL,' % c, lambda mm: mm.group(1) + ',', text, flags=re.M)
            named = [(nm, body) for tt, nm, body in NAMED if tt == t and nm not in text]
            new_indexes = index_lines(t, pre, text)
            if not add and not named and not any(TYPE_FIX.get(t + '.' + c) for c in have) and t not in RELAX \
                    and not new_indexes:
                continue
            lines = text.split('\n')
            at = next(i for i, l in enumerate(lines) if re.match(r'\s+CONSTRAINT|\)', l))
            w = max([len(c) for c, _ in add] + [0]) + 2
            new = ['  %-*s%s%s,' % (w, c, ty, (' DEFAULT ' + DEFAULTS[t + '.' + c]) if t + '.' + c in DEFAULTS else '') for c, ty in add]
            lines[at:at] = new
            text = '\n'.join(lines)
            if named:
                close = text.rindex('\n)')
                text = text[:close] + ''.join(',\n  CONSTRAINT %s %s' % (nm, body) for nm, body in named) + text[close:]
            if new_indexes:
                text = text.rstrip('\n') + '\n' + '\n'.join(new_indexes) + '\n'
            open(p, 'w').write(text)
            written += 1
            continue
        cols = m['cols']
        w = max(len(c) for c in cols) + 2
        out = []
        temp = t in PRIVATE
        out.append('CREATE %sTABLE %s (' % ('GLOBAL TEMPORARY ' if temp else '', t))
        body = []
        for c in sorted(cols, key=lambda c: (c not in m['pk'], c)):
            ty = cols[c]
            extra = ''
            if c in m['pk']:
                extra = ' NOT NULL'
            elif ty == 'NUMBER(1)' and info['columns'].get(c, {}).get('type_basis') in ('declared flag 0/1', 'flag name'):
                extra = ' DEFAULT 0'
            body.append('  %-*s%s%s' % (w, c, ty, extra))
        named_here = [(nm, b) for tt, nm, b in NAMED if tt == t]
        taken = {int(nm.split('_')[1]) for nm, _ in named_here}
        k = 1
        while k in taken:
            k += 1
        if m['pk'] and not temp:
            body.append('  CONSTRAINT %s_%04d PRIMARY KEY (%s)' % (pre, k, ', '.join(m['pk'])))
        k += 1
        for cols_, r, rc in fks[t]:
            while k in taken:
                k += 1
            body.append('  CONSTRAINT %s_%04d FOREIGN KEY (%s)\n    REFERENCES %s (%s)' % (
                pre, k, ', '.join(cols_), r, ', '.join(rc)))
            k += 1
        for chk in flag_checks:
            while k in taken:
                k += 1
            body.append('  CONSTRAINT %s_%04d %s' % (pre, k, chk))
            k += 1
        for nm, b in named_here:
            body.append('  CONSTRAINT %s %s' % (nm, b))
        out.append(',\n'.join(body))
        out.append(')%s;' % (' ON COMMIT PRESERVE ROWS' if temp else ''))
        out.extend(index_lines(t, pre, ''))
        os.makedirs(os.path.dirname(p), exist_ok=True)
        open(p, 'w').write('\n'.join(out) + '\n')
        written += 1

    # sequences
    seqs = {}
    for q in cat['sequences']:
        seqs.setdefault(q.split('.')[0], set()).add(q)
    for s, names in seqs.items():
        p = os.path.join(schema_dir, s, 'sequences.sql')
        text = open(p).read() if os.path.exists(p) else ''
        have = set(re.findall(r'CREATE SEQUENCE\s+([A-Z0-9_.$#]+)', text))
        add = sorted(names - have)
        if add:
            if text and not text.endswith('\n'):
                text += '\n'
            text += ''.join('CREATE SEQUENCE %s START WITH 1 INCREMENT BY 1;\n' % q for q in add)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            open(p, 'w').write(text)
    # the names the schema test checks against
    names = os.path.join(os.path.dirname(schema_dir.rstrip('/')), 'tests', 'data', 'catalogue.txt')
    os.makedirs(os.path.dirname(names), exist_ok=True)
    with open(names, 'w') as f:
        f.write('# Every database object the system names, by kind (from the table catalogue).\n')
        for t in sorted(tables):
            f.write('table %s\n' % t)
        for v in sorted(cat['views']):
            f.write('view %s\n' % v)
        for q in sorted(cat['sequences']):
            f.write('sequence %s\n' % q)
        for pk, pinfo in sorted(cat['packages'].items()):
            for r in sorted(pinfo.get('routines', pinfo)):
                if isinstance(r, str) and r.isupper():
                    f.write('routine %s.%s\n' % (pk, r))
        for r in sorted(cat['functions']):
            f.write('routine %s\n' % r)
        # columns of files this tool does not write, that they have yet to gain
        for t in sorted(KEEP):
            have = set(re.findall(r'^\s+([A-Z0-9_$#]+)\s+(?:NUMBER|VARCHAR2|CHAR|DATE|CLOB|BLOB)',
                                  open(path_of(t)).read(), re.M))
            for c in sorted(model[t]['cols']):
                if c not in have:
                    f.write('pending %s.%s\n' % (t, c))
    print('tables written or extended:', written)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
