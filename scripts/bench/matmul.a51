; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; 4x4 matrix product of signed chars a[i][j] = i + 2j - 3 and
; b[i][j] = 3i - j + 1 into ints c[i][j], then the sum of c[i][j] times
; (i + j + 1): 3656.
MA	EQU	0			; a: 16 bytes of external data
MB	EQU	16			; b: 16 bytes
MC	EQU	32			; c: 16 ints, low byte first
VI	DATA	30H
VJ	DATA	31H
VK	DATA	32H
SLO	DATA	33H			; the running sum
SHI	DATA	34H
	CSEG	AT	0
	LJMP	start
start:	MOV	SP,#07H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	DPH,#0
	MOV	VI,#0
f1:	MOV	VJ,#0
f2:	MOV	A,VI			; 4i + j
	RL	A
	RL	A
	ADD	A,VJ
	ADD	A,#MA
	MOV	DPL,A
	MOV	A,VJ			; i + 2j - 3
	ADD	A,VJ
	ADD	A,VI
	ADD	A,#0FDH
	MOVX	@DPTR,A
	MOV	A,DPL
	ADD	A,#MB-MA
	MOV	DPL,A
	MOV	A,VI			; 3i - j + 1
	ADD	A,VI
	ADD	A,VI
	CLR	C
	SUBB	A,VJ
	INC	A
	MOVX	@DPTR,A
	INC	VJ
	MOV	A,VJ
	CJNE	A,#4,f2
	INC	VI
	MOV	A,VI
	CJNE	A,#4,f1

	MOV	VI,#0			; c = a * b
m1:	MOV	VJ,#0
m2:	MOV	SLO,#0
	MOV	SHI,#0
	MOV	VK,#0
m3:	MOV	A,VI			; a[i][k]
	RL	A
	RL	A
	ADD	A,VK
	ADD	A,#MA
	MOV	DPL,A
	MOVX	A,@DPTR
	MOV	R6,A
	MOV	A,VK			; b[k][j]
	RL	A
	RL	A
	ADD	A,VJ
	ADD	A,#MB
	MOV	DPL,A
	MOVX	A,@DPTR
	MOV	B,A
	MOV	A,R6
	LCALL	smul
	MOV	A,R4
	ADD	A,SLO
	MOV	SLO,A
	MOV	A,R5
	ADDC	A,SHI
	MOV	SHI,A
	INC	VK
	MOV	A,VK
	CJNE	A,#4,m3
	MOV	A,VI			; c[i][j] = s
	RL	A
	RL	A
	ADD	A,VJ
	RL	A
	ADD	A,#MC
	MOV	DPL,A
	MOV	A,SLO
	MOVX	@DPTR,A
	INC	DPTR
	MOV	A,SHI
	MOVX	@DPTR,A
	INC	VJ
	MOV	A,VJ
	CJNE	A,#4,m2
	INC	VI
	MOV	A,VI
	CJNE	A,#4,m1

	MOV	SLO,#0			; the weighted sum
	MOV	SHI,#0
	MOV	VI,#0
s1:	MOV	VJ,#0
s2:	MOV	A,VI
	RL	A
	RL	A
	ADD	A,VJ
	RL	A
	ADD	A,#MC
	MOV	DPL,A
	MOVX	A,@DPTR
	MOV	R2,A
	INC	DPTR
	MOVX	A,@DPTR
	MOV	R3,A
	MOV	A,VI			; i + j + 1
	ADD	A,VJ
	INC	A
	MOV	R6,A
	MOV	A,R2			; low 16 bits of c * f
	MOV	B,R6
	MUL	AB
	ADD	A,SLO
	MOV	SLO,A
	MOV	A,B
	ADDC	A,SHI
	MOV	SHI,A
	MOV	A,R3
	MOV	B,R6
	MUL	AB
	ADD	A,SHI
	MOV	SHI,A
	INC	VJ
	MOV	A,VJ
	CJNE	A,#4,s2
	INC	VI
	MOV	A,VI
	CJNE	A,#4,s1
	MOV	DPL,SLO
	MOV	DPH,SHI
	RET
; Signed A times signed B in R5:R4: the unsigned product, less each
; operand shifted up by 8 when the other one is negative.
smul:	MOV	R2,A
	MOV	R3,B
	MUL	AB
	MOV	R4,A
	MOV	R5,B
	MOV	A,R2
	JNB	ACC.7,sm1
	MOV	A,R5
	CLR	C
	SUBB	A,R3
	MOV	R5,A
sm1:	MOV	A,R3
	JNB	ACC.7,sm2
	MOV	A,R5
	CLR	C
	SUBB	A,R2
	MOV	R5,A
sm2:	RET
kernel_end:
	END
